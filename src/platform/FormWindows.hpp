#pragma once

#include "platform/NativeWindowHandle.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Platform {

enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeableToolWindow };
enum class WindowState { Normal, Minimized, Maximized };

// The border style numbered as the settings number them (0 none, 1 single,
// 2 sizeable, 3 dialog, 4 tool window, 5 sizeable tool window); any other
// number gives the sizeable border a window is designed with.
inline BorderStyle BorderStyleFromSetting(int value) {
    switch (value) {
    case 0:
        return BorderStyle::None;
    case 1:
        return BorderStyle::Single;
    case 3:
        return BorderStyle::Dialog;
    case 4:
        return BorderStyle::ToolWindow;
    case 5:
        return BorderStyle::SizeableToolWindow;
    default:
        return BorderStyle::Sizeable;
    }
}

struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The work area (the screen less its task bars and panels) of the monitor
// nearest to `bounds`, in the units of window bounds; all zero when the
// system shows no screen.
WindowBounds WorkAreaNear(const WindowBounds& bounds);

// Limits for every size the window takes, set by the program or the user;
// 0 means no limit.
struct SizeConstraints {
    int maxWidth = 0;
    int maxHeight = 0;
    int minWidth = 0;
    int minHeight = 0;
};

// The application's main window.
class TopLevelWindow {
  public:
    struct Events {
        // Asked on every attempt to close; true lets the window close.
        std::function<bool()> closeQuery;
        // The window has closed.
        std::function<void()> closed;
        // The client area changed size.
        std::function<void(int width, int height)> clientResized;
    };

    static std::unique_ptr<TopLevelWindow> Create(Events events);
    virtual ~TopLevelWindow() = default;

    // The window itself, and where child forms go.
    virtual NativeWindowHandle Handle() const = 0;
    virtual NativeWindowHandle ClientHandle() const = 0;

    virtual void SetCaption(std::string_view caption) = 0;
    virtual std::string Caption() const = 0;
    // Position and size of the outer window, frame included, in pixels of a
    // 96 DPI screen: Windows scales them by the window's DPI.
    virtual void SetBounds(const WindowBounds& bounds) = 0;
    virtual WindowBounds Bounds() const = 0;
    virtual void SetConstraints(const SizeConstraints& constraints) = 0;
    virtual void SetBorderStyle(BorderStyle style) = 0;
    virtual BorderStyle GetBorderStyle() const = 0;
    virtual void SetState(WindowState state) = 0;
    virtual WindowState State() const = 0;
    virtual void SetStayOnTop(bool onTop) = 0;
    virtual bool StaysOnTop() const = 0;
    // Where the window appears when first shown: centred on the desktop, or
    // wherever the system places it.
    enum class Placement { CenterOnDesktop, SystemChooses };
    virtual void SetPlacement(Placement placement) = 0;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Raises the window above the others and gives it the focus.
    virtual void BringToFront() = 0;
    // Asks to close, exactly as the close box does.
    virtual void Close() = 0;
};

// The title the system shows for the application (task bar, window lists).
void SetApplicationTitle(std::string_view title);

// A borderless child filling its parent: an area for the browser and below
// it a thin busy bar with an endless animation.
class BrowserPane {
  public:
    struct Events {
        // The browser area changed size.
        std::function<void(int width, int height)> contentResized;
    };
    static std::unique_ptr<BrowserPane> Create(NativeWindowHandle parent, Events events);
    virtual ~BrowserPane() = default;

    // The container the browser goes into.
    virtual NativeWindowHandle ContentHandle() const = 0;
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual void SetBusyBarVisible(bool visible) = 0;
    virtual bool BusyBarVisible() const = 0;
};

inline constexpr int BusyBarHeight = 4;

} // namespace Vantrel::Platform
