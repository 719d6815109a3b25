#include "platform/NativeMenus.hpp"

#include "platform/win32/MenuBuilder.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <commctrl.h>

namespace Vantrel::Platform {

namespace {

// The window's menu bar. Its clicks arrive as WM_COMMAND at the window, which
// this subclasses to hear them.
class Win32NativeMenus final : public NativeMenus {
  public:
    Win32NativeMenus(HWND window, std::function<void(std::int32_t)> itemClicked)
        : window_(window), itemClicked_(std::move(itemClicked)), bar_(CreateMenu()) {
        if (window_ != nullptr) {
            SetWindowSubclass(window_, &Procedure, reinterpret_cast<UINT_PTR>(this),
                              reinterpret_cast<DWORD_PTR>(this));
        }
    }
    ~Win32NativeMenus() override {
        if (window_ != nullptr && IsWindow(window_)) {
            RemoveWindowSubclass(window_, &Procedure, reinterpret_cast<UINT_PTR>(this));
            if (GetMenu(window_) == bar_.get()) {
                ::SetMenu(window_, nullptr);
            }
        }
    }

    void AttachBar() override {
        // The client area gets smaller; the window's resize event lays the
        // browser out below the bar.
        if (window_ != nullptr && GetMenu(window_) != bar_.get()) {
            ::SetMenu(window_, bar_.get());
        }
    }

    Result<void> SetMenu(const TMenu& menu) override {
        Result<void> filled = contents_.Fill(bar_.get(), menu, Win32::MenuImagePixels(window_));
        if (window_ != nullptr && GetMenu(window_) == bar_.get()) {
            DrawMenuBar(window_);
        }
        return filled;
    }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data) {
        auto* self = reinterpret_cast<Win32NativeMenus*>(data);
        // A menu's command: notification code 0 and no control window.
        if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam == 0) {
            if (const std::optional<std::int32_t> tag = self->contents_.TagOf(LOWORD(wParam))) {
                if (self->itemClicked_) {
                    self->itemClicked_(*tag);
                }
                return 0;
            }
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND window_;
    std::function<void(std::int32_t)> itemClicked_;
    // Before the bar, so the bar goes first and its item bitmaps after it.
    Win32::MenuContents contents_;
    Win32::MenuHandle bar_;
};

} // namespace

std::unique_ptr<NativeMenus>
NativeMenus::Create(NativeWindowHandle window, std::function<void(std::int32_t tag)> itemClicked) {
    return std::make_unique<Win32NativeMenus>(static_cast<HWND>(window), std::move(itemClicked));
}

} // namespace Vantrel::Platform
