#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading a file back whole, and the text it holds.
namespace Vantrel::Bridge {

// Larger files are refused: a page gets a file's contents in one answer,
// which the browser must hold as a string besides.
inline constexpr std::uint64_t MaxReadFileSize = 256ull * 1024 * 1024;

// The bytes of the file at `path`. Throws std::runtime_error, "Cannot read
// file "…". " and the reason: the system's message, a folder, or a file
// larger than MaxReadFileSize.
std::string ReadWholeFileAt(const std::string& path);

enum class TTextEncoding { Utf8, Utf16, Ansi };

// "utf-8", "utf-16" or "ansi", in any letter case; nullopt for any other.
std::optional<TTextEncoding> TextEncodingNamed(std::string_view name);

// The text of a file's bytes as UTF-8, never failing. UTF-8 loses its
// byte-order mark; UTF-16 is read in the byte order its mark names, little
// endian without one; ANSI is the system's code page on Windows and UTF-8 on
// Linux. Whatever is no character there (invalid bytes, an odd last byte, an
// unpaired surrogate half) becomes U+FFFD.
std::string DecodeTextFile(std::string_view bytes, TTextEncoding encoding);

} // namespace Vantrel::Bridge
