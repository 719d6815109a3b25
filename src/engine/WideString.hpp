#pragma once

#include "engine/ComBasics.hpp"

#include <string>
#include <string_view>

namespace Vantrel::Engine {

// Text crosses the engine interfaces as UTF-16 (`wchar_t` on Windows,
// `char16_t` on Linux); the runtime keeps UTF-8.
using WideString = std::basic_string<WCHAR>;

WideString ToWide(std::string_view utf8);
// A null pointer gives the empty text.
std::string FromWide(LPCWSTR text);
// Converts a string the engine returned and frees it with CoTaskMemFree.
std::string TakeEngineString(LPWSTR text);
// A copy in CoTaskMemAlloc memory, as engines return strings; nullptr when
// out of memory.
LPWSTR MakeEngineString(std::string_view utf8);

} // namespace Vantrel::Engine
