/*
 * Turns the calling thread's last error into readable text, so it must be called before another
 * system call replaces that code.
 */
#include "platform/SystemResult.hpp"
#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <string>

namespace Vantrel::Platform {

SystemError LastSystemError() {
    const DWORD code = GetLastError();
    Win32::LocalMemory<wchar_t*> buffer;
    // The system allocates the buffer, which is why a pointer to the pointer is passed. Inserts
    // such as %1 stay as they are, since no arguments are supplied. An unknown code returns length
    // 0 and ends as "System error" plus the number.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
    std::wstring text(buffer ? buffer.get() : L"", length);
    // The system ends its messages with a line break, which pages should not see.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        return {"System error " + std::to_string(code)};
    }
    return {Win32::Narrow(text)};
}

} // namespace Vantrel::Platform
