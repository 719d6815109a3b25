#pragma once

#include <string>
#include <string_view>

namespace Vantrel::Platform {

// Decodes text that carries no byte-order mark the way the system reads
// "ANSI" text: the active code page on Windows, UTF-8 on Linux. Bytes that
// cannot be decoded become U+FFFD. The result is UTF-8.
std::string DecodeAnsiText(std::string_view bytes);

} // namespace Vantrel::Platform
