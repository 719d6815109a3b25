/*
 * Puts an icon in the notification area, reports left clicks and opens a menu on right clicks. The
 * shell sends mouse events to a hidden window, whose user data leads Procedure back to the object;
 * menu choices and clicks then go out through `events_`. Show() and Hide() track visibility so
 * that the icon can be added again when the taskbar is recreated. The thread that creates the
 * object must run a message loop.
 */
#include "platform/TrayIcon.hpp"

#include "platform/win32/MenuBuilder.hpp"
#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"
#include "platform/win32/WindowClass.hpp"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace Vantrel::Platform {

namespace {

constexpr wchar_t TrayWindowClass[] = L"VantrelTrayIcon";
// Messages from WM_APP upwards are reserved for applications, so this one does not clash with the
// system's.
constexpr UINT TrayCallbackMessage = WM_APP + 1;
// The icon's own ID on its own window: other notification-area icons of the
// process (the notifications' one) are apart from it.
constexpr UINT TrayIconId = 1;

class Win32TrayIcon final : public TrayIcon {
  public:
    Win32TrayIcon(Events events, std::string tooltip)
        : events_(std::move(events)), tooltip_(Win32::Widen(tooltip)), menu_(CreatePopupMenu()) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = TrayWindowClass;
        Win32::RegisterWindowClassOnce(windowClass);
        // A hidden top-level window, not a message-only one: only top-level
        // windows hear that the taskbar was created again.
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW, TrayWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
        // The number is assigned at run time, so Procedure compares it with `if` rather than in a
        // `case`.
        taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
        // Loaded at the small-icon size and without LR_SHARED, so the icon belongs to this object.
        // If it cannot be loaded, Notify() uses a stock one.
        icon_.reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON",
                                                  IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
    }
    ~Win32TrayIcon() override {
        // The icon goes first because the shell identifies it by this window and its ID. Clearing
        // the user data then keeps messages sent during destruction away from the object.
        Hide();
        if (window_ != nullptr) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

    void Show() override {
        // The flag keeps repeated calls from adding the icon twice.
        if (!visible_) {
            visible_ = true;
            Notify(NIM_ADD);
        }
    }
    void Hide() override {
        if (visible_) {
            visible_ = false;
            Notify(NIM_DELETE);
        }
    }
    bool Visible() const override { return visible_; }

    Result<void> SetMenu(const TMenu& menu) override {
        return contents_.Fill(menu_.get(), menu, Win32::MenuImagePixels(window_));
    }

  private:
    // Fills in the whole description for each action, so the same code serves for adding, adding
    // again and deleting.
    void Notify(DWORD action) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window_;
        data.uID = TrayIconId;
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = TrayCallbackMessage;
        data.hIcon = icon_ ? icon_.get() : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
        // Copies at most one character less than the field holds; the last one stays zero from the
        // initialisation, so a long tooltip is cut but still terminated.
        wcsncpy(data.szTip, tooltip_.c_str(), std::size(data.szTip) - 1);
        Shell_NotifyIconW(action, &data);
    }

    void ShowMenu() {
        POINT pointer{};
        GetCursorPos(&pointer);
        // Without the foreground the menu would not close when the user
        // clicks elsewhere.
        SetForegroundWindow(window_);
        // TPM_RETURNCMD makes the call wait until the menu closes and return the chosen item's ID,
        // or 0 if nothing was chosen. TPM_NONOTIFY keeps the choice from also arriving as a window
        // message.
        const UINT command = static_cast<UINT>(
            TrackPopupMenu(menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, pointer.x,
                           pointer.y, 0, window_, nullptr));
        // The usual companion to SetForegroundWindow for tray menus: without this empty message,
        // the next menu may vanish as soon as it opens.
        PostMessageW(window_, WM_NULL, 0, 0);
        if (const std::optional<std::int32_t> tag = contents_.TagOf(command)) {
            if (events_.menuItemClicked) {
                events_.menuItemClicked(*tag);
            }
        }
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
            // Stored with the first creation message, so later ones find the object while its
            // constructor is still running.
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(created->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32TrayIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == TrayCallbackMessage) {
            // The shell passes the mouse message that occurred over the icon in `lParam`.
            switch (LOWORD(lParam)) {
            case WM_LBUTTONUP:
                if (self->events_.iconClicked) {
                    self->events_.iconClicked();
                }
                break;
            case WM_RBUTTONUP:
                self->ShowMenu();
                break;
            default:
                break;
            }
            return 0;
        }
        // A new taskbar, for instance after Explorer restarts, has none of the old icons. Notify()
        // is called directly because Show() would do nothing while `visible_` is true.
        if (self != nullptr && message == self->taskbarCreated_ && self->visible_) {
            self->Notify(NIM_ADD);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    Events events_;
    std::wstring tooltip_;
    // Before the menu, so the menu goes first and its item bitmaps after it.
    Win32::MenuContents contents_;
    Win32::MenuHandle menu_;
    HWND window_ = nullptr;
    Win32::IconHandle icon_;
    UINT taskbarCreated_ = 0;
    bool visible_ = false;
};

} // namespace

std::unique_ptr<TrayIcon> TrayIcon::Create(Events events, std::string tooltip) {
    return std::make_unique<Win32TrayIcon>(std::move(events), std::move(tooltip));
}

} // namespace Vantrel::Platform
