#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text is UTF-8 throughout; these helpers give the code-point view that
// some observable results depend on (UTF-16 code units, case folding).
namespace Vantrel::Shared::Unicode {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes the code point at `position` and advances past it. Surrogate
// code points written as three bytes (as UTF-16 text with an unpaired half
// converts) are accepted; any other invalid byte gives U+FFFD and advances
// by one byte.
char32_t DecodeNext(std::string_view text, std::size_t& position);

void AppendUtf8(std::string& text, char32_t codePoint);

// UTF-16 in either byte order (without byte-order mark) to UTF-8. A
// surrogate pair becomes one code point; an unpaired half is kept as is.
enum class ByteOrder { LittleEndian, BigEndian };
std::string Utf16BytesToUtf8(std::string_view bytes, ByteOrder order);

// Simple one-to-one case mapping for the Latin, Greek and Cyrillic letters;
// other code points map to themselves.
char32_t ToUpper(char32_t codePoint);
std::string ToUpper(std::string_view text);

// Letters and decimal digits, for word boundaries.
bool IsLetterOrDigit(char32_t codePoint);

// ASCII-only folding, for names compared "A to Z equal to a to z".
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
std::string AsciiLowerCase(std::string_view text);
bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b);
bool AsciiStartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// `text` safe to print to a terminal: control characters (C0, DEL, C1),
// direction overrides, surrogates and bytes that are not UTF-8 are written
// as \xNN or \uNNNN, and a backslash as two, so a name taken from a file
// cannot move the cursor, recolour the terminal or pass for another.
std::string PrintableText(std::string_view text);

} // namespace Vantrel::Shared::Unicode
