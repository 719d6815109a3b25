/*
 * Blocks the caller until the error box is closed, modal over the calling thread's active window
 * if it has one.
 */
#include "platform/ErrorMessageBox.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

namespace Vantrel::Platform {

void ShowErrorMessageBox(const std::string& title, const std::string& text) {
    MessageBoxW(GetActiveWindow(), Win32::Widen(text).c_str(), Win32::Widen(title).c_str(),
                MB_OK | MB_ICONERROR);
}

} // namespace Vantrel::Platform
