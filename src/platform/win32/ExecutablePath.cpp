/*
 * Finds the full path of the running executable, or gives an empty string on failure.
 */
#include "platform/ExecutablePath.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

namespace Vantrel::Platform {

std::string CurrentExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A path that is too long is cut and the buffer's size returned, so only a smaller length
        // is complete. The buffer grows from 260 to 520, then 1040.
        if (length < buffer.size()) {
            buffer.resize(length);
            return Win32::Narrow(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace Vantrel::Platform
