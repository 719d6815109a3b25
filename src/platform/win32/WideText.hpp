#pragma once

#include <string>
#include <string_view>

namespace Vantrel::Platform::Win32 {

// UTF-8 inside, UTF-16 at the Win32 boundary. Invalid input becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace Vantrel::Platform::Win32
