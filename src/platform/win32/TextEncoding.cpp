/*
 * Converts text in the system's ANSI code page to UTF-8 by way of UTF-16. The first conversion
 * call only measures; the second fills a string of that length.
 */
#include "platform/TextEncoding.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

namespace Vantrel::Platform {

std::string DecodeAnsiText(std::string_view bytes) {
    // MultiByteToWideChar treats a size of 0 as an error.
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), length);
    return Win32::Narrow(wide);
}

} // namespace Vantrel::Platform
