#include "platform/Notifications.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/WindowClass.hpp"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <utility>

namespace Vantrel::Platform {

namespace {

constexpr wchar_t WindowClassName[] = L"VantrelNotificationIcon";
constexpr UINT CallbackMessage = WM_APP + 1;
constexpr UINT IconId = 1;

template <std::size_t Size> void CopyCut(wchar_t (&target)[Size], const std::wstring& text) {
    const std::size_t length = std::min(text.size(), Size - 1);
    std::wmemcpy(target, text.c_str(), length);
    target[length] = L'\0';
}

// A notification-area balloon (a toast on Windows 10 and 11) on an icon of
// its own, apart from the tray menu's icon. A hidden icon cannot show a
// balloon, so the icon shows with each balloon and hides again once it is
// clicked or gone. A balloon replaces the one before it, so a click is
// always on the last one shown.
class BalloonNotifications final : public Notifications {
  public:
    explicit BalloonNotifications(ClickHandler clicked) : clicked_(std::move(clicked)) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = WindowClassName;
        Win32::RegisterWindowClassOnce(windowClass);
        window_ = CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        if (window_ != nullptr) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
    }

    ~BalloonNotifications() override {
        if (added_) {
            NOTIFYICONDATAW icon = IconData();
            Shell_NotifyIconW(NIM_DELETE, &icon);
        }
        if (window_ != nullptr) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

    bool Available() override {
        return window_ != nullptr && FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
    }

    Result<void> Show(const std::string& name, const std::string& title,
                      const std::string& body) override {
        if (!added_) {
            NOTIFYICONDATAW icon = IconData();
            icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_STATE;
            icon.dwState = NIS_HIDDEN;
            icon.dwStateMask = NIS_HIDDEN;
            icon.uCallbackMessage = CallbackMessage;
            icon.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
            if (icon.hIcon == nullptr) {
                icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
            }
            if (!Shell_NotifyIconW(NIM_ADD, &icon)) {
                return SystemError{"The notification area refused the notification icon"};
            }
            added_ = true;
        }
        NOTIFYICONDATAW balloon = IconData();
        balloon.uFlags = NIF_INFO | NIF_TIP | NIF_STATE;
        balloon.dwState = 0;
        balloon.dwStateMask = NIS_HIDDEN;
        CopyCut(balloon.szInfoTitle, Win32::Widen(title));
        CopyCut(balloon.szTip, Win32::Widen(title));
        // An empty text would take the balloon away instead of showing it.
        CopyCut(balloon.szInfo, body.empty() ? std::wstring(L" ") : Win32::Widen(body));
        balloon.dwInfoFlags = NIIF_NONE;
        if (!Shell_NotifyIconW(NIM_MODIFY, &balloon)) {
            // A restarted Explorer has forgotten the icon: the next
            // notification adds it anew.
            added_ = false;
            return SystemError{"The notification area refused the notification"};
        }
        lastName_ = name;
        balloonShown_ = true;
        return {};
    }

  private:
    NOTIFYICONDATAW IconData() const {
        NOTIFYICONDATAW icon = {};
        icon.cbSize = sizeof icon;
        icon.hWnd = window_;
        icon.uID = IconId;
        return icon;
    }

    void HideIcon() {
        NOTIFYICONDATAW icon = IconData();
        icon.uFlags = NIF_STATE;
        icon.dwState = NIS_HIDDEN;
        icon.dwStateMask = NIS_HIDDEN;
        Shell_NotifyIconW(NIM_MODIFY, &icon);
    }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        auto* self =
            reinterpret_cast<BalloonNotifications*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self == nullptr || message != CallbackMessage) {
            return DefWindowProcW(window, message, wParam, lParam);
        }
        // Without NIM_SETVERSION the event is the whole lParam; with
        // version 4 it is its low word.
        switch (LOWORD(lParam)) {
        case NIN_BALLOONUSERCLICK:
            self->HideIcon();
            if (self->balloonShown_ && self->clicked_) {
                self->clicked_(self->lastName_);
            }
            return 0;
        case NIN_BALLOONHIDE:
        case NIN_BALLOONTIMEOUT:
            self->HideIcon();
            return 0;
        default:
            return 0;
        }
    }

    ClickHandler clicked_;
    HWND window_ = nullptr;
    bool added_ = false;
    std::string lastName_;
    bool balloonShown_ = false;
};

} // namespace

std::unique_ptr<Notifications> Notifications::Create(ClickHandler clicked) {
    return std::make_unique<BalloonNotifications>(std::move(clicked));
}

} // namespace Vantrel::Platform
