/*
 * Reports the computer's and the user's names; a failure gives an empty string for the first and
 * no value for the second.
 */
#include "platform/SystemIdentity.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

namespace Vantrel::Platform {

std::string ComputerNetworkName() {
    wchar_t name[256];
    DWORD length = 256;
    if (!GetComputerNameW(name, &length)) {
        return {};
    }
    // Unlike GetUserNameW below, this call returns a length without the terminating zero, so
    // nothing is subtracted.
    return Win32::Narrow(std::wstring(name, length));
}

std::optional<std::string> ProcessUserName() {
    wchar_t name[260];
    DWORD length = 260;
    if (!GetUserNameW(name, &length)) {
        return std::nullopt;
    }
    // The length counts the terminating zero.
    return Win32::Narrow(std::wstring(name, length > 0 ? length - 1 : 0));
}

} // namespace Vantrel::Platform
