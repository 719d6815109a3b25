/*
 * Shows a small square pop-up with an animated activity indicator. The constructor stores the
 * options and start time, then creates the window hidden, with its user data pointing at the
 * `Window` state. Show() makes it visible and starts a timer; each tick only marks the window
 * dirty, and the paint that follows works out the frame from the time elapsed. If creation fails,
 * the handle stays null and Show(), IsVisible() and the destructor check for that. Messages arrive
 * only while the creating thread runs a message loop.
 */
#include "platform/ProgressWindow.hpp"

#include "platform/ActivityIndicator.hpp"
#include "platform/WindowCorners.hpp"
#include "platform/win32/Win32Handles.hpp"
#include "platform/win32/WindowClass.hpp"

#include <windows.h>

#include <cmath>

namespace Vantrel::Platform {

namespace {

constexpr wchar_t ProgressClassName[] = L"VantrelInstallerProgress";
constexpr UINT_PTR AnimationTimer = 1;
constexpr double Pi = 3.14159265358979323846;

using Win32::GdiObject;

// Drops the top byte and swaps nothing, so the input must already have red in its lowest byte, as
// GDI expects: 0x0000FF is red.
COLORREF ToColorRef(std::uint32_t color) {
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

// A point at `radius` from the centre, at a clockwise angle from twelve o'clock.
POINT PointAt(const IndicatorShape& shape, double radius, double degrees) {
    // Sine goes to x and negated cosine to y because screen y grows downwards: 0 degrees gives (0,
    // -radius) from the centre, 90 degrees gives (+radius, 0).
    const double radians = degrees * Pi / 180.0;
    return {
        static_cast<LONG>(std::lround(IndicatorLeft + shape.centerX + radius * std::sin(radians))),
        static_cast<LONG>(std::lround(IndicatorTop + shape.centerY - radius * std::cos(radians)))};
}

void DrawShape(HDC dc, const IndicatorShape& shape, COLORREF color) {
    GdiObject brush(CreateSolidBrush(color));
    // The outline pen has the fill's colour, so the edge GDI draws around each shape does not show
    // as a border.
    GdiObject pen(CreatePen(PS_SOLID, 1, color));
    const HGDIOBJ oldBrush = SelectObject(dc, brush.get());
    const HGDIOBJ oldPen = SelectObject(dc, pen.get());
    if (shape.kind == IndicatorShape::Kind::Dot) {
        const double x = IndicatorLeft + shape.centerX, y = IndicatorTop + shape.centerY;
        const double r = shape.outerRadius;
        Ellipse(dc, static_cast<int>(std::lround(x - r)), static_cast<int>(std::lround(y - r)),
                static_cast<int>(std::lround(x + r)), static_cast<int>(std::lround(y + r)));
    } else {
        // The sector as a polygon: the outer arc forwards, the inner arc back.
        constexpr int steps = 24;
        POINT points[2 * (steps + 1)];
        // Both arcs are filled in one pass, from opposite ends of the array. With 24 steps there
        // are 50 points: i = 0 sets points 0 and 49, i = 24 sets 24 and 25, so the outline runs
        // out along one arc and returns along the other without crossing itself.
        for (int i = 0; i <= steps; ++i) {
            const double angle = shape.startAngle + shape.sweepAngle * i / steps;
            points[i] = PointAt(shape, shape.outerRadius, angle);
            points[2 * steps + 1 - i] = PointAt(shape, shape.innerRadius, angle);
        }
        if (shape.sweepAngle >= 360) {
            // A full ring would be filled through its hole; two half rings are not.
            IndicatorShape half = shape;
            // 180 is below the limit tested above, so each nested call draws a polygon and the
            // recursion stops after one level.
            half.sweepAngle = 180;
            DrawShape(dc, half, color);
            half.startAngle += 180;
            DrawShape(dc, half, color);
        } else {
            Polygon(dc, points, static_cast<int>(std::size(points)));
        }
    }
    // The old objects go back first: GDI does not delete a brush or pen properly while it is
    // selected, and both wrappers delete theirs on return.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

} // namespace

// The window's user data holds this object's address, so it must stay alive and in place until the
// window is destroyed.
struct ProgressWindow::Window {
    ProgressWindowOptions options;
    HWND handle = nullptr;
    GdiObject backgroundBrush;
    DWORD startTick = 0;

    void Paint() {
        PAINTSTRUCT paint;
        const HDC target = BeginPaint(handle, &paint);
        RECT client;
        GetClientRect(handle, &client);
        // Drawn off screen first so the animation does not flicker.
        const Win32::MemoryDeviceContext memory(CreateCompatibleDC(target));
        const HDC dc = memory.get();
        GdiObject bitmap(CreateCompatibleBitmap(target, client.right, client.bottom));
        const HGDIOBJ oldBitmap = SelectObject(dc, bitmap.get());
        FillRect(dc, &client, static_cast<HBRUSH>(backgroundBrush.get()));
        // Unsigned subtraction stays right when the tick count wraps to zero after about 49.7
        // days: a start of 0xFFFFFFF0 and a current tick of 0x10 give 32 milliseconds.
        const unsigned elapsed = GetTickCount() - startTick;
        for (const IndicatorShape& shape :
             IndicatorFrame(options.indicatorType, IndicatorSize, elapsed)) {
            DrawShape(dc, shape,
                      ToColorRef(BlendColor(options.backgroundColor, options.indicatorColor,
                                            shape.opacity)));
        }
        BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        // Deselected so that the bitmap, destroyed before the memory context, is free to be
        // deleted.
        SelectObject(dc, oldBitmap);
        EndPaint(handle, &paint);
    }

    // Rounds the window's own outline a little, also where the desktop
    // window manager does not round corners.
    void ApplyRoundedRegion() {
        RECT bounds;
        GetWindowRect(handle, &bounds);
        // The region is relative to the window's own corner, and its right and bottom edges are
        // exclusive, hence the added 1. The two 4s are the full width and height of the corner
        // ellipse, so the radius is 2 pixels.
        GdiObject region(CreateRoundRectRgn(0, 0, bounds.right - bounds.left + 1,
                                            bounds.bottom - bounds.top + 1, 4, 4));
        // The window owns the region once it is set.
        if (region && SetWindowRgn(handle, static_cast<HRGN>(region.get()), TRUE) != 0) {
            region.release();
        }
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null for messages that arrive before WM_NCCREATE has stored the pointer; those go to the
        // default handling.
        auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            break;
        }
        case WM_CLOSE:
            // The installer is running; only the installation flow ends this.
            return 0;
        // Claims the background is erased, since Paint() covers the whole client area; a separate
        // erase would flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            if (self != nullptr) {
                self->Paint();
                return 0;
            }
            break;
        case WM_TIMER:
            // No animation state advances here. Late or merged ticks therefore skip frames but do
            // not slow the animation down.
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

ProgressWindow::ProgressWindow(const ProgressWindowOptions& options)
    : window_(std::make_unique<Window>()) {
    // The state is complete before the window exists, because CreateWindowExW already sends
    // messages to Procedure.
    window_->options = options;
    window_->backgroundBrush.reset(CreateSolidBrush(ToColorRef(options.backgroundColor)));
    window_->startTick = GetTickCount();

    WNDCLASSEXW windowClass = {};
    windowClass.style = CS_DROPSHADOW;
    windowClass.lpfnWndProc = Window::Procedure;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_APPSTARTING);
    windowClass.lpszClassName = ProgressClassName;
    if (!Win32::RegisterWindowClassOnce(windowClass)) {
        return;
    }
    // A tool window: no task-bar button for an application that has not
    // started yet.
    const DWORD style = WS_POPUP;
    const DWORD extendedStyle = WS_EX_TOOLWINDOW;
    const RECT frame = Win32::CenteredWindowRect(ClientSize, ClientSize, style, extendedStyle);
    window_->handle =
        CreateWindowExW(extendedStyle, ProgressClassName, L"EdgeInstallerForm", style, frame.left,
                        frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                        nullptr, GetModuleHandleW(nullptr), window_.get());
    if (window_->handle == nullptr) {
        return;
    }
    SetWindowCornerPreference(window_->handle, options.cornerPreference);
    window_->ApplyRoundedRegion();
}

ProgressWindow::~ProgressWindow() {
    if (window_->handle != nullptr) {
        // Runs while `window_` is still alive, so messages sent during destruction find valid
        // state. DestroyWindow works only on the thread that created the window.
        KillTimer(window_->handle, AnimationTimer);
        DestroyWindow(window_->handle);
    }
}

void ProgressWindow::Show() {
    if (window_->handle == nullptr) {
        return;
    }
    ShowWindow(window_->handle, SW_SHOWNORMAL);
    // Paints the first frame at once instead of waiting for the message loop. Calling Show() again
    // merely restarts the timer under the same ID.
    UpdateWindow(window_->handle);
    SetTimer(window_->handle, AnimationTimer, IndicatorFrameMilliseconds, nullptr);
}

bool ProgressWindow::IsVisible() const {
    return window_->handle != nullptr && IsWindowVisible(window_->handle);
}

NativeWindowHandle ProgressWindow::Handle() const {
    return window_->handle;
}

std::uint32_t ResolveColor(std::int32_t colorValue) {
    // A top byte of 0xFF marks a system colour whose index is in the low byte: -16777211 is
    // 0xFF000005, which yields GetSysColor(5). Other values are plain colours, and their top byte
    // is dropped.
    const auto value = static_cast<std::uint32_t>(colorValue);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        return static_cast<std::uint32_t>(GetSysColor(static_cast<int>(value & 0xFF)));
    }
    return value & 0xFFFFFF;
}

} // namespace Vantrel::Platform
