#include "platform/WindowCorners.hpp"

#include <windows.h>

#include <dwmapi.h>

namespace Vantrel::Platform {

void SetWindowCornerPreference(NativeWindowHandle window, int preference) {
    // DWMWA_WINDOW_CORNER_PREFERENCE; older systems refuse it, which is fine.
    constexpr DWORD cornerPreferenceAttribute = 33;
    const DWORD value = static_cast<DWORD>(preference);
    DwmSetWindowAttribute(static_cast<HWND>(window), cornerPreferenceAttribute, &value,
                          sizeof value);
}

} // namespace Vantrel::Platform
