/*
 * Provides the child window that a browser is placed in, and a plain top-level window that can
 * host it. The child's window procedure reports resizing and focus changes, and a subclass on the
 * top-level window above it reports minimizing, moving and activation; both reach the owner
 * through the Events callbacks. Window messages find their object through a pointer stored at
 * creation, so the destructor cuts these ties before the window is destroyed.
 */
#include "platform/ControlWindow.hpp"

#include "platform/ShortcutRegistry.hpp"
#include "platform/win32/WideText.hpp"

#include <windows.h>

#include <commctrl.h>

namespace Vantrel::Platform {

namespace {

constexpr wchar_t ControlClassName[] = L"VantrelControlWindow";
constexpr wchar_t HostClassName[] = L"VantrelHostWindow";

HWND AsWindow(NativeWindowHandle handle) {
    return static_cast<HWND>(handle);
}

// Finds the module that contains this function's own address. In a DLL that is the DLL and not the
// program that loaded it, and window classes are registered per module. The reference count is
// left alone, so nothing has to be released.
HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// Called by every window constructor. From the second time on the class already exists and
// RegisterClassExW fails, which does no harm: the first registration stays in use.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Windows accepts a system color in place of a brush, but wants its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

class Win32ControlWindow final : public ControlWindow {
  public:
    // events_ is filled before the window is created, because messages reach Procedure while
    // CreateWindowExW is still running. `this` goes along as the creation parameter for
    // WM_NCCREATE to pick up.
    Win32ControlWindow(NativeWindowHandle parent, Events events) : events_(std::move(events)) {
        RegisterWindowClass(ControlClassName, &Procedure);
        // A tab stop itself, not a control parent: dialog navigation skips a
        // control parent and looks for tab stops among its children, and the
        // browser's own windows are none. Tab moves inside the browser come
        // back as the engine's move-focus requests.
        window_ = CreateWindowExW(0, ControlClassName, L"",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                  AsWindow(parent), nullptr, ThisModule(), this);
        // The topmost window above the parent, found once here; the destructor takes the subclass
        // off this same window.
        topLevel_ = window_ != nullptr ? GetAncestor(window_, GA_ROOT) : nullptr;
        if (topLevel_ != nullptr && topLevel_ != window_) {
            // Read now so that the first WM_SIZE is compared with the real state and not taken for
            // a change.
            topLevelMinimized_ = IsIconic(topLevel_) != FALSE;
            // One subclass per control window: several may share a top-level.
            SetWindowSubclass(topLevel_, &TopLevelProcedure, reinterpret_cast<UINT_PTR>(this),
                              reinterpret_cast<DWORD_PTR>(this));
        }
    }
    // The subclass goes first, as the top-level window lives on and would call into a deleted
    // object. Clearing the user data then keeps the messages sent by DestroyWindow from reaching
    // the callbacks.
    ~Win32ControlWindow() override {
        if (topLevel_ != nullptr && topLevel_ != window_) {
            RemoveWindowSubclass(topLevel_, &TopLevelProcedure, reinterpret_cast<UINT_PTR>(this));
        }
        if (window_ != nullptr) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

    NativeWindowHandle Handle() const override { return window_; }
    NativeWindowHandle Parent() const override { return GetParent(window_); }
    WindowRect ClientRect() const override {
        RECT rect{};
        GetClientRect(window_, &rect);
        return {rect.left, rect.top, rect.right, rect.bottom};
    }
    void SetBounds(int left, int top, int width, int height) override {
        MoveWindow(window_, left, top, width, height, TRUE);
    }
    bool IsVisible() const override {
        // Reads the window's own style bit. IsWindowVisible would also answer false when only a
        // parent is hidden, and SetVisible would then see changes that are none.
        return (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    void SetVisible(bool visible) override {
        // Told here rather than from window messages: a child of a hidden
        // parent gets none.
        const bool changed = visible != IsVisible();
        // SW_SHOWNA shows the window without activating it. The comparison above has to come
        // first, because this call changes the style bit it reads.
        ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
        if (changed) {
            Notify(events_.visibilityChanged);
        }
    }
    void Focus() override { SetFocus(window_); }
    bool HasFocus() const override { return GetFocus() == window_; }
    void SelectNext(bool forward) override {
        // The last argument asks for the previous item, so forward passes FALSE. The search covers
        // the whole top-level window, starting from this control.
        HWND next =
            GetNextDlgTabItem(GetAncestor(window_, GA_ROOT), window_, forward ? FALSE : TRUE);
        if (next != nullptr) {
            SetFocus(next);
        }
    }
    bool OfferShortcut(const KeyMessage& key) const override {
        // Goes from the direct parent outwards, so the nearest window that takes the key wins and
        // those further out are not asked.
        for (HWND ancestor = GetParent(window_); ancestor != nullptr;
             ancestor = GetParent(ancestor)) {
            if (OfferShortcutTo(ancestor, key)) {
                return true;
            }
        }
        return false;
    }

  private:
    static void Notify(const std::function<void()>& callback) {
        if (callback) {
            callback();
        }
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE carries the pointer given to CreateWindowExW. Messages that come before it,
        // or after the destructor has cleared the pointer, find null and get the default handling.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self =
            reinterpret_cast<Win32ControlWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) {
            switch (message) {
            case WM_SIZE:
                // Resizing still goes on to DefWindowProcW, while the two focus messages end here.
                Notify(self->events_.resized);
                break;
            case WM_SETFOCUS:
                Notify(self->events_.focusEntered);
                return 0;
            case WM_KILLFOCUS:
                Notify(self->events_.focusLeft);
                return 0;
            default:
                break;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static LRESULT CALLBACK TopLevelProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        auto* self = reinterpret_cast<Win32ControlWindow*>(data);
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        // Told once the top-level window has handled the message itself.
        if (message == WM_SIZE) {
            // Every way of minimizing or restoring ends here; a program's own
            // ShowWindow sends no system command.
            const bool minimized = wParam == SIZE_MINIMIZED;
            // WM_SIZE comes with every resize, so only a change is told. Going from normal to
            // maximized reports nothing; minimizing reports true once, and restoring then reports
            // false once.
            if (minimized != self->topLevelMinimized_) {
                self->topLevelMinimized_ = minimized;
                if (self->events_.topLevelMinimized) {
                    self->events_.topLevelMinimized(minimized);
                }
            }
        }
        // Sent after any change of size, position or stacking order; SWP_NOMOVE marks those that
        // left the position alone.
        if (message == WM_WINDOWPOSCHANGED &&
            (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOMOVE) == 0) {
            Notify(self->events_.topLevelMoved);
        }
        // The browser does not take the focus by itself when its window is
        // activated again (Alt+Tab, a click on the task bar).
        if ((message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) ||
            message == WM_SETFOCUS) {
            // A non-zero high word in WM_ACTIVATE means that the window is minimized, and such an
            // activation is passed over. One return to the window can bring both messages, so the
            // callback may run twice.
            Notify(self->events_.topLevelActivated);
        }
        return result;
    }

    Events events_;
    HWND window_ = nullptr;
    HWND topLevel_ = nullptr;
    bool topLevelMinimized_ = false;
};

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

class Win32HostWindow final : public HostWindow {
  public:
    Win32HostWindow(const std::string& title, int width, int height) {
        RegisterWindowClass(HostClassName, &HostProcedure);
        // WS_EX_CONTROLPARENT lets dialog navigation look among the children, where the control
        // window is a tab stop. Without WS_VISIBLE the window stays hidden until Show.
        window_ =
            CreateWindowExW(WS_EX_CONTROLPARENT, HostClassName, Win32::Widen(title).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            width, height, nullptr, nullptr, ThisModule(), nullptr);
    }
    ~Win32HostWindow() override {
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }
    NativeWindowHandle Handle() const override { return window_; }
    void Show() override { ShowWindow(window_, SW_SHOW); }
    void SendSystemCommand(SystemCommand command) override {
        // Any command other than the first three is sent as SC_CONTEXTHELP, so a new SystemCommand
        // value needs a branch of its own here.
        const WPARAM value = command == SystemCommand::Minimize   ? SC_MINIMIZE
                             : command == SystemCommand::Restore  ? SC_RESTORE
                             : command == SystemCommand::Maximize ? SC_MAXIMIZE
                                                                  : SC_CONTEXTHELP;
        SendMessageW(window_, WM_SYSCOMMAND, value, 0);
    }
    void ShowMinimized(bool minimized) override {
        // Changes the state directly, without the WM_SYSCOMMAND that SendSystemCommand goes
        // through.
        ShowWindow(window_, minimized ? SW_MINIMIZE : SW_RESTORE);
    }
    void MoveTo(int left, int top) override {
        // The flags make Windows ignore the zero size and the null window to insert after, so only
        // the position changes.
        SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

  private:
    HWND window_ = nullptr;
};

} // namespace

// An object comes back even when the window could not be created; Handle() is null in that case.
std::unique_ptr<ControlWindow> ControlWindow::Create(NativeWindowHandle parent, Events events) {
    return std::make_unique<Win32ControlWindow>(parent, std::move(events));
}

std::unique_ptr<HostWindow> HostWindow::Create(const std::string& title, int width, int height) {
    return std::make_unique<Win32HostWindow>(title, width, height);
}

} // namespace Vantrel::Platform
