/*
 * Gathers the captions of the desktop's top-level windows. Captions passes the address of its
 * local vector through EnumWindows to CollectCaption, which appends to it; EnumWindows returns
 * only once the enumeration is over, so the vector outlives the callbacks.
 */
#include "platform/WindowList.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

namespace Vantrel::Platform {

namespace {

bool IsBlank(const std::wstring& text) {
    for (const wchar_t c : text) {
        // Spaces and control characters, all up to U+0020, count as blank.
        if (c > L' ') {
            return false;
        }
    }
    return true;
}

BOOL CALLBACK CollectCaption(HWND window, LPARAM list) {
    const int length = GetWindowTextLengthW(window);
    if (length > 0) {
        std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
        // The caption may have changed since its length was read, so the count actually copied
        // decides; a failed read gives 0 and is dropped as blank.
        caption.resize(static_cast<std::size_t>(
            GetWindowTextW(window, caption.data(), static_cast<int>(caption.size()))));
        if (!IsBlank(caption)) {
            reinterpret_cast<std::vector<std::string>*>(list)->push_back(Win32::Narrow(caption));
        }
    }
    // Every window is looked at.
    return TRUE;
}

// Every top-level window of the desktop, hidden ones included, in the
// system's order.
class TopLevelWindowList : public WindowList {
  public:
    std::vector<std::string> Captions() override {
        std::vector<std::string> captions;
        EnumWindows(CollectCaption, reinterpret_cast<LPARAM>(&captions));
        return captions;
    }
};

} // namespace

std::unique_ptr<WindowList> WindowList::Create() {
    return std::make_unique<TopLevelWindowList>();
}

} // namespace Vantrel::Platform
