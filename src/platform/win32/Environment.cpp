/*
 * Reads, sets and removes variables in this process's own environment block, converting between
 * the program's strings and wide text.
 */
#include "platform/Environment.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

namespace Vantrel::Platform {

std::optional<std::string> ReadEnvironmentVariable(const std::string& name) {
    const std::wstring wideName = Win32::Widen(name);
    // Clears an older error, which could otherwise pass for "not found" below.
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
            return std::nullopt;
        }
        return std::string();
    }
    std::wstring value(size, L'\0');
    // The size counts the terminator and the length does not: "abc" gives 4, then 3.
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(length < size ? length : 0);
    return Win32::Narrow(value);
}

bool WriteEnvironmentVariable(const std::string& name, const std::string& value) {
    return SetEnvironmentVariableW(Win32::Widen(name).c_str(), Win32::Widen(value).c_str()) != 0;
}

bool RemoveEnvironmentVariable(const std::string& name) {
    // A null value deletes the variable; one that is already absent counts as removed.
    return SetEnvironmentVariableW(Win32::Widen(name).c_str(), nullptr) != 0 ||
           GetLastError() == ERROR_ENVVAR_NOT_FOUND;
}

// Once removed, the variable is no longer inherited by child processes started with this
// environment.
std::optional<std::string> TakeEnvironmentVariable(const std::string& name) {
    std::optional<std::string> value = ReadEnvironmentVariable(name);
    RemoveEnvironmentVariable(name);
    return value;
}

} // namespace Vantrel::Platform
