/*
 * Wraps two kinds of Win32 window: a top-level window, and a child pane with a content area above
 * a progress bar. Each object passes itself to CreateWindowExW, FromWindow keeps that pointer in
 * the window's user data, and the window procedure uses it to get from a message back to the
 * object. Bounds and size limits of the top-level window are in 96 DPI units and are scaled on the
 * way in and out, while resize events and the pane's bounds stay in physical pixels. A state set
 * while the window is hidden waits until Show applies it.
 */
#include "platform/FormWindows.hpp"

#include "platform/WindowCaption.hpp"
#include "platform/win32/WideText.hpp"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>

namespace Vantrel::Platform {

namespace {

constexpr wchar_t TopLevelClass[] = L"VantrelMainWindow";
constexpr wchar_t PaneClass[] = L"VantrelBrowserPane";
constexpr wchar_t ContentClass[] = L"VantrelBrowserArea";

// The handle of the executable itself. Classes are registered and windows created with this same
// handle, so that the class names are found.
HINSTANCE ModuleInstance() {
    return GetModuleHandleW(nullptr);
}

// The pointer handed to CreateWindowExW arrives with WM_NCCREATE and is stored for later messages.
// The result is null for messages that come before it, such as the first WM_GETMINMAXINFO, for a
// window created with a null parameter, and after a destructor has cleared the user data, so
// callers must check it.
template <typename Self> Self* FromWindow(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Self*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return self;
    }
    return reinterpret_cast<Self*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The first registration of a name stays in force: a later call with the same name returns early,
// and its procedure and background are ignored.
void RegisterClassOnce(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(ModuleInstance(), name, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ModuleInstance();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    windowClass.hIcon = LoadIconW(ModuleInstance(), L"MAINICON");
    RegisterClassExW(&windowClass);
}

struct StyleBits {
    DWORD style;
    DWORD extended;
};

// The styles a form of each border style has; the border icons follow the
// style (no minimize or maximize box on dialogs and tool windows).
StyleBits StyleFor(BorderStyle border) {
    // The system menu bit goes with the caption because the close button is drawn only when both
    // are set.
    constexpr DWORD caption = WS_CAPTION | WS_SYSMENU;
    switch (border) {
    case BorderStyle::None:
        return {WS_POPUP, 0};
    case BorderStyle::Single:
        return {caption | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    case BorderStyle::Sizeable:
        return {WS_OVERLAPPEDWINDOW, 0};
    case BorderStyle::Dialog:
        return {WS_POPUP | caption, WS_EX_DLGMODALFRAME};
    case BorderStyle::ToolWindow:
        return {caption, WS_EX_TOOLWINDOW};
    case BorderStyle::SizeableToolWindow:
        return {caption | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    }
    // A value outside the enumeration gets the same frame as Sizeable.
    return {WS_OVERLAPPEDWINDOW, 0};
}

// Sizes and positions reach the window in pixels of a 96 DPI screen, as the
// settings and the page give them, and are scaled by the window's DPI: the
// process is aware of every monitor's DPI, so the system scales nothing.
constexpr int DefaultDpi = 96;

// MulDiv multiplies in 64 bits and rounds to the nearest integer: 5 at 144 DPI is 7.5 and becomes
// 8, and ToLogical turns 8 into 5.33 and so back into 5.
int ToPhysical(int value, int dpi) {
    return MulDiv(value, dpi, DefaultDpi);
}
int ToLogical(int value, int dpi) {
    return MulDiv(value, DefaultDpi, dpi);
}
int DpiOrDefault(UINT dpi) {
    return dpi != 0 ? static_cast<int>(dpi) : DefaultDpi;
}

// The main window is the application's task-bar button itself, with no
// hidden owner window, whatever its border (a tool window would otherwise
// have none).
constexpr DWORD MainWindowExtendedStyle = WS_EX_APPWINDOW;

// Closing this window only hides it; the native window lives until the destructor. What the caller
// set is kept in fields, since the system cannot be asked for a border style, a placement or the
// state a hidden window is to have.
class Win32TopLevelWindow final : public TopLevelWindow {
  public:
    explicit Win32TopLevelWindow(Events events) : events_(std::move(events)) {
        // A system colour can stand in for a class brush as its index plus one, which keeps index
        // 0 apart from a null brush.
        RegisterClassOnce(TopLevelClass, Procedure, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        const StyleBits bits = StyleFor(border_);
        // Messages reach Procedure before this call returns, so the fields they read must already
        // have their initial values.
        window_ = CreateWindowExW(bits.extended | MainWindowExtendedStyle, TopLevelClass, L"",
                                  bits.style | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 800,
                                  600, nullptr, nullptr, ModuleInstance(), this);
        if (window_ != nullptr) {
            // The DPI depends on the monitor the window was created on, so it can be read only
            // now; until then dpi_ holds 96.
            dpi_ = DpiOrDefault(GetDpiForWindow(window_));
        }
    }
    ~Win32TopLevelWindow() override {
        if (window_ != nullptr) {
            // Must come before DestroyWindow, which sends further messages: with the pointer
            // cleared they go to the default procedure and not into an object that is being
            // destroyed.
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

    NativeWindowHandle Handle() const override { return window_; }
    NativeWindowHandle ClientHandle() const override { return window_; }

    void SetCaption(std::string_view caption) override {
        SetWindowTextW(window_, Win32::Widen(FitCaption(caption)).c_str());
    }
    std::string Caption() const override {
        // The extra character is room for the terminator. The reported length may be larger than
        // the text, so the string is then cut to the count really copied: four letters need a
        // buffer of 5 and end with a size of 4.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
        return Win32::Narrow(text);
    }

    // The rectangle is the outer one, frame included. At 144 DPI a width of 800 becomes 1200
    // physical pixels, and Bounds turns it back into 800.
    void SetBounds(const WindowBounds& bounds) override {
        const WindowBounds limited = Constrain(bounds);
        MoveWindow(window_, ToPhysical(limited.left, dpi_), ToPhysical(limited.top, dpi_),
                   ToPhysical(limited.width, dpi_), ToPhysical(limited.height, dpi_), TRUE);
    }
    WindowBounds Bounds() const override {
        RECT rect{};
        GetWindowRect(window_, &rect);
        return {ToLogical(rect.left, dpi_), ToLogical(rect.top, dpi_),
                ToLogical(rect.right - rect.left, dpi_), ToLogical(rect.bottom - rect.top, dpi_)};
    }

    void SetConstraints(const SizeConstraints& constraints) override {
        constraints_ = constraints;
        // Applies the new limits to the present size at once. constraints_ has to be set first, as
        // both SetBounds and WM_GETMINMAXINFO read it.
        SetBounds(Bounds());
    }

    void SetBorderStyle(BorderStyle border) override {
        // Set before the window is touched, because WM_GETMINMAXINFO reads it when the window is
        // maximized again below.
        border_ = border;
        const StyleBits bits = StyleFor(border);
        // These bits hold the window's current state and share the word with the frame styles.
        // Writing the new style without them would make the system take a visible or maximized
        // window for a hidden or normal one.
        const LONG_PTR kept =
            GetWindowLongPtrW(window_, GWL_STYLE) & (WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
        SetWindowLongPtrW(window_, GWL_STYLE,
                          static_cast<LONG_PTR>(bits.style | WS_CLIPCHILDREN) | kept);
        // Stay-on-top is stored only in this bit, which StaysOnTop reads back, so a change of
        // border has to carry it over.
        const LONG_PTR keptExtended = GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST;
        SetWindowLongPtrW(window_, GWL_EXSTYLE,
                          static_cast<LONG_PTR>(bits.extended | MainWindowExtendedStyle) |
                              keptExtended);
        // The system caches the frame; new style bits take effect on it only with
        // SWP_FRAMECHANGED. The other flags leave position, size, order and activation alone.
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A maximized window keeps the rectangle it had with its former
        // frame; maximizing again fits it to the work area with the new one.
        if (IsZoomed(window_)) {
            ShowWindow(window_, SW_SHOWNORMAL);
            ShowWindow(window_, SW_SHOWMAXIMIZED);
        }
    }
    BorderStyle GetBorderStyle() const override { return border_; }

    // A hidden window is not touched, since ShowWindow would make it appear; Show uses the
    // remembered state later.
    void SetState(WindowState state) override {
        requestedState_ = state;
        if (IsWindowVisible(window_)) {
            ShowWindow(window_, ShowCommandFor(state));
            // A window minimized from maximized comes back maximized; normal
            // means normal.
            if (state == WindowState::Normal && IsZoomed(window_)) {
                ShowWindow(window_, SW_SHOWNORMAL);
            }
        }
    }
    // While the window is hidden the answer is the last state set, the one Show will use. Once it
    // is visible the system is asked, so changes made by the user count too.
    WindowState State() const override {
        if (!IsWindowVisible(window_)) {
            return requestedState_;
        }
        if (IsIconic(window_)) {
            return WindowState::Minimized;
        }
        return IsZoomed(window_) ? WindowState::Maximized : WindowState::Normal;
    }

    void SetStayOnTop(bool onTop) override {
        // The second argument itself carries the change, so SWP_NOZORDER must not be among the
        // flags: it would make the system ignore that argument.
        SetWindowPos(window_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    bool StaysOnTop() const override {
        return (GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    }

    void SetPlacement(Placement placement) override { placement_ = placement; }

    void Show() override {
        // Only the first showing places the window; the program's own top
        // and left give way in both cases.
        if (!shown_) {
            shown_ = true;
            // In the screen's own pixels, as the system gives the desktop.
            RECT rect{};
            GetWindowRect(window_, &rect);
            POINT position{};
            if (placement_ == Placement::CenterOnDesktop) {
                RECT desktop{};
                SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
                // Half of the room left over goes before the window: in a work area from 0 to 1920
                // a window 800 wide starts at (1920 - 800) / 2 = 560. Adding desktop.left accounts
                // for a task bar docked at the left edge.
                position.x =
                    desktop.left + (desktop.right - desktop.left - (rect.right - rect.left)) / 2;
                position.y =
                    desktop.top + (desktop.bottom - desktop.top - (rect.bottom - rect.top)) / 2;
            } else {
                position = SystemChosenPosition();
            }
            // Moved while still hidden, so that the window does not appear in one place and jump
            // to another.
            SetWindowPos(window_, nullptr, position.x, position.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ShowWindow(window_, ShowCommandFor(requestedState_));
        // Paints now, without waiting for the message queue to run empty.
        UpdateWindow(window_);
    }

    void Hide() override { ShowWindow(window_, SW_HIDE); }
    void BringToFront() override {
        BringWindowToTop(window_);
        SetForegroundWindow(window_);
    }

    // Takes the same path as the user's close button. SendMessageW is synchronous, so closeQuery
    // and closed have run by the time this returns.
    void Close() override { SendMessageW(window_, WM_CLOSE, 0, 0); }

  private:
    // Where the system puts a new window of this kind: it cascades them, so
    // ask it with a window that is never shown.
    POINT SystemChosenPosition() const {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
        const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
        // The last argument is null, so FromWindow finds no object for this window and its
        // messages never reach the events. The state bits are removed because a visible style
        // would show it and a maximized one would give the wrong rectangle.
        HWND probe = CreateWindowExW(extended, TopLevelClass, L"",
                                     style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE),
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     nullptr, nullptr, ModuleInstance(), nullptr);
        RECT rect{};
        GetWindowRect(probe, &rect);
        DestroyWindow(probe);
        return {rect.left, rect.top};
    }

    static int ShowCommandFor(WindowState state) {
        switch (state) {
        case WindowState::Minimized:
            return SW_SHOWMINIMIZED;
        case WindowState::Maximized:
            return SW_SHOWMAXIMIZED;
        case WindowState::Normal:
            break;
        }
        return SW_SHOWNORMAL;
    }

    // Works in 96 DPI units. A maximum of zero or less sets no limit. The minimum is applied last
    // and wins a conflict: with a maximum of 400 and a minimum of 500, a width of 800 becomes 400
    // and then 500.
    WindowBounds Constrain(WindowBounds bounds) const {
        if (constraints_.maxWidth > 0 && bounds.width > constraints_.maxWidth) {
            bounds.width = constraints_.maxWidth;
        }
        if (constraints_.maxHeight > 0 && bounds.height > constraints_.maxHeight) {
            bounds.height = constraints_.maxHeight;
        }
        if (bounds.width < constraints_.minWidth) {
            bounds.width = constraints_.minWidth;
        }
        if (bounds.height < constraints_.minHeight) {
            bounds.height = constraints_.minHeight;
        }
        return bounds;
    }

    // A maximized window without a border is the full-screen window: it
    // covers its whole monitor, task bar included, as a browser's full screen
    // does. The system's own default follows the style bits and, under some
    // systems, the position the window last had maximized with a frame, so
    // the rectangle is set here. The values describe the primary monitor; the
    // system moves and scales them to the monitor the window is on.
    static void FillMonitorWhenMaximized(MINMAXINFO& info) {
        MONITORINFO primary{};
        primary.cbSize = sizeof primary;
        if (!GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) {
            return;
        }
        info.ptMaxPosition = {0, 0};
        info.ptMaxSize = {primary.rcMonitor.right - primary.rcMonitor.left,
                          primary.rcMonitor.bottom - primary.rcMonitor.top};
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_CLOSE:
            // A missing closeQuery counts as consent. The message is not passed on in either case,
            // because the default procedure would destroy the window while window_ still refers to
            // it.
            if (!events_.closeQuery || events_.closeQuery()) {
                ShowWindow(window_, SW_HIDE);
                if (events_.closed) {
                    events_.closed();
                }
            }
            return 0;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (border_ == BorderStyle::None) {
                FillMonitorWhenMaximized(*info);
            }
            // The system expects physical pixels here. A limit of zero leaves the system's own
            // value in place.
            const int maxWidth = ToPhysical(constraints_.maxWidth, dpi_);
            const int maxHeight = ToPhysical(constraints_.maxHeight, dpi_);
            if (maxWidth > 0) {
                info->ptMaxTrackSize.x = maxWidth;
                // The track size limits dragging, while this one limits the maximized window. With
                // a limit of 1000 at 144 DPI, a maximized width of 1920 becomes 1500, and this
                // holds for the full-screen rectangle set above too.
                info->ptMaxSize.x = std::min<LONG>(info->ptMaxSize.x, maxWidth);
            }
            if (maxHeight > 0) {
                info->ptMaxTrackSize.y = maxHeight;
                info->ptMaxSize.y = std::min<LONG>(info->ptMaxSize.y, maxHeight);
            }
            if (constraints_.minWidth > 0) {
                info->ptMinTrackSize.x = ToPhysical(constraints_.minWidth, dpi_);
            }
            if (constraints_.minHeight > 0) {
                info->ptMinTrackSize.y = ToPhysical(constraints_.minHeight, dpi_);
            }
            return 0;
        }
        case WM_DPICHANGED: {
            // Moved to a screen of another DPI: the system suggests the
            // rectangle that keeps the window's size as the user sees it.
            dpi_ = DpiOrDefault(LOWORD(wParam));
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            // dpi_ already has the new value here, so limits asked for during this move are scaled
            // for the new screen.
            SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                         suggested.right - suggested.left, suggested.bottom - suggested.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SIZE:
            // A minimized window reports a client area of no size, which is not passed on. Other
            // sizes go out in physical pixels.
            if (events_.clientResized && wParam != SIZE_MINIMIZED) {
                events_.clientResized(LOWORD(lParam), HIWORD(lParam));
            }
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
        }
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = FromWindow<Win32TopLevelWindow>(window, message, lParam);
        // window_ is filled in at WM_NCCREATE because CreateWindowExW has not returned yet and
        // Handle needs it. WM_NCCREATE itself still goes to the default procedure, whose nonzero
        // answer lets the creation continue.
        if (self == nullptr || self->window_ == nullptr) {
            if (self != nullptr && message == WM_NCCREATE) {
                self->window_ = window;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        }
        return self->Handle(message, wParam, lParam);
    }

    Events events_;
    HWND window_ = nullptr;
    // In 96 DPI units, scaled anew each time they are applied, so a change of DPI needs no update
    // here.
    SizeConstraints constraints_;
    BorderStyle border_ = BorderStyle::Sizeable;
    // What SetState last asked for; minimizing or maximizing by the user does not change it.
    WindowState requestedState_ = WindowState::Normal;
    Placement placement_ = Placement::CenterOnDesktop;
    // Never cleared, so a window that is hidden and shown again stays where the user left it.
    bool shown_ = false;
    int dpi_ = DefaultDpi;
};

// Three nested windows: the pane, and in it the content area and the progress bar. Layout divides
// the pane between the two and reports the content's size, for the first time from within the
// constructor, before the caller holds the object.
class Win32BrowserPane final : public BrowserPane {
  public:
    Win32BrowserPane(NativeWindowHandle parent, Events events) : events_(std::move(events)) {
        // The progress bar's window class must be registered before the bar can be created.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        RegisterClassOnce(PaneClass, PaneProcedure, GetSysColorBrush(COLOR_BTNFACE));
        // Without a background brush the default procedure does not erase this area, which avoids
        // a flash of colour before its content is painted.
        RegisterClassOnce(ContentClass, DefWindowProcW, nullptr);
        RECT client{};
        GetClientRect(static_cast<HWND>(parent), &client);
        pane_ = CreateWindowExW(0, PaneClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                client.right, client.bottom, static_cast<HWND>(parent), nullptr,
                                ModuleInstance(), this);
        // The extended style lets keyboard navigation step into the windows placed inside the
        // content area.
        content_ = CreateWindowExW(WS_EX_CONTROLPARENT, ContentClass, L"",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, pane_,
                                   nullptr, ModuleInstance(), nullptr);
        busyBar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_MARQUEE, 0,
                                   0, 0, 0, pane_, nullptr, ModuleInstance(), nullptr);
        SendMessageW(busyBar_, PBM_SETMARQUEE, TRUE, 0);
        // Both children were created with no size, and the pane's own WM_SIZE came too early to
        // arrange them, so the first layout is done by hand.
        Layout(client.right, client.bottom);
    }
    ~Win32BrowserPane() override {
        // Cleared first so that no message sent during destruction reaches this object. Destroying
        // the pane also destroys its two child windows.
        SetWindowLongPtrW(pane_, GWLP_USERDATA, 0);
        DestroyWindow(pane_);
    }

    NativeWindowHandle ContentHandle() const override { return content_; }

    // Physical pixels relative to the parent's client area, with no DPI scaling, unlike the
    // top-level window's bounds. The resulting WM_SIZE runs Layout.
    void SetBounds(int left, int top, int width, int height) override {
        MoveWindow(pane_, left, top, width, height, TRUE);
    }

    void SetBusyBarVisible(bool visible) override {
        busyVisible_ = visible;
        ShowWindow(busyBar_, visible ? SW_SHOW : SW_HIDE);
        SendMessageW(busyBar_, PBM_SETMARQUEE, visible, 0);
        // The pane's size does not change here, so no WM_SIZE would come; Layout is called
        // directly to give the bar's strip to the content or take it back.
        RECT client{};
        GetClientRect(pane_, &client);
        Layout(client.right, client.bottom);
    }
    bool BusyBarVisible() const override { return busyVisible_; }

  private:
    // The bar takes the bottom strip and the content the rest. With the bar hidden, a pane of 800
    // by 600 gives the content the full 800 by 600.
    void Layout(int width, int height) {
        const int bar = busyVisible_ ? BusyBarHeight : 0;
        MoveWindow(busyBar_, 0, height - bar, width, bar, TRUE);
        MoveWindow(content_, 0, 0, width, height - bar, TRUE);
        if (events_.contentResized) {
            events_.contentResized(width, height - bar);
        }
    }

    static LRESULT CALLBACK PaneProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = FromWindow<Win32BrowserPane>(window, message, lParam);
        // The bar is the last window created, so once busyBar_ is set content_ is set as well.
        if (message == WM_SIZE && self != nullptr && self->busyBar_ != nullptr) {
            self->Layout(LOWORD(lParam), HIWORD(lParam));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    Events events_;
    HWND pane_ = nullptr;
    HWND content_ = nullptr;
    HWND busyBar_ = nullptr;
    // Starts true to match the visible style the bar is created with.
    bool busyVisible_ = true;
};

} // namespace

std::unique_ptr<TopLevelWindow> TopLevelWindow::Create(Events events) {
    return std::make_unique<Win32TopLevelWindow>(std::move(events));
}

// The task bar shows the main window's own caption (it is its own button), so
// there is no separate application title to set.
WindowBounds WorkAreaNear(const WindowBounds& bounds) {
    // Adds in 64 bits and clamps, so the sum cannot overflow an int. A negative length counts as
    // zero: a start of 100 with a length of -5 ends at 100.
    const auto end = [](int start, int length) {
        return static_cast<LONG>(std::clamp<long long>(
            static_cast<long long>(start) + std::max(length, 0), INT_MIN, INT_MAX));
    };
    // A window not yet made takes the system's DPI.
    const int dpi = DpiOrDefault(GetDpiForSystem());
    const RECT rect{ToPhysical(bounds.left, dpi), ToPhysical(bounds.top, dpi),
                    ToPhysical(end(bounds.left, bounds.width), dpi),
                    ToPhysical(end(bounds.top, bounds.height), dpi)};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // The nearest monitor is taken, so bounds that lie off every screen still get a work area. If
    // the query fails, the result is a default WindowBounds.
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) {
        return {};
    }
    const RECT& work = info.rcWork;
    return {ToLogical(work.left, dpi), ToLogical(work.top, dpi),
            ToLogical(work.right - work.left, dpi), ToLogical(work.bottom - work.top, dpi)};
}

void SetApplicationTitle(std::string_view) {}

std::unique_ptr<BrowserPane> BrowserPane::Create(NativeWindowHandle parent, Events events) {
    return std::make_unique<Win32BrowserPane>(parent, std::move(events));
}

} // namespace Vantrel::Platform
