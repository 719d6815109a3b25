#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Vantrel::Platform {

// Paths are UTF-8 text in our code; std::filesystem would read a plain
// string in the ANSI code page on Windows.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// With "/" between the parts on every system, as in archive entry names.
inline std::string GenericUtf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace Vantrel::Platform
