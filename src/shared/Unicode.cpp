/*
 * Converts between UTF-8 bytes and code points, and builds the upper-case, word-character and
 * printing helpers on that. DecodeNext reads and AppendUtf8 writes. The loops in ToUpper and
 * PrintableText end because DecodeNext moves the position forward on every call, even over bad
 * input. They also rely on how far it moves: U+FFFD after a step of one byte marks an invalid
 * byte, while a real U+FFFD in the text takes three. The ASCII helpers work on single bytes and
 * leave bytes outside the ASCII letters unchanged.
 */
#include "shared/Unicode.hpp"

#include <algorithm>

namespace Vantrel::Shared::Unicode {

// Requires position to be less than text.size(), as the first byte is read unchecked. The lead
// byte gives the length and the top bits, and each following byte adds six more: E2 82 AC starts
// with 2, grows to 0x82 and ends as U+20AC.
char32_t DecodeNext(std::string_view text, std::size_t& position) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(position);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII. Together with
    // stray continuation bytes they fall to the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    } else {
        ++position;
        return ReplacementCharacter;
    }
    // Checks that the whole sequence fits before the bytes after the lead are read.
    if (text.size() - position < length) {
        ++position;
        return ReplacementCharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(position + i);
        if ((next & 0xC0u) != 0x80u) {
            // Skips the lead byte only, so the byte that broke the sequence is decoded by itself
            // next: E2 41 42 gives U+FFFD, "A", "B".
            ++position;
            return ReplacementCharacter;
        }
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Rejects values written with more bytes than needed and those past the end of Unicode: E0 80
    // 80 decodes to 0, below 0x800, and F4 90 80 80 to 0x110000.
    if (codePoint < minimum || codePoint > 0x10FFFF) {
        ++position;
        return ReplacementCharacter;
    }
    position += length;
    return codePoint;
}

// The reverse of DecodeNext: U+20AC is split into 2, 2 and 0x2C and written as E2 82 AC.
// Surrogates are written as three bytes like their neighbours, which DecodeNext accepts.
void AppendUtf8(std::string& text, char32_t codePoint) {
    const auto add = [&](unsigned value) { text.push_back(static_cast<char>(value)); };
    if (codePoint < 0x80) {
        add(codePoint);
    } else if (codePoint < 0x800) {
        add(0xC0u | (codePoint >> 6));
        add(0x80u | (codePoint & 0x3Fu));
    } else if (codePoint < 0x10000) {
        add(0xE0u | (codePoint >> 12));
        add(0x80u | ((codePoint >> 6) & 0x3Fu));
        add(0x80u | (codePoint & 0x3Fu));
    } else if (codePoint <= 0x10FFFF) {
        add(0xF0u | (codePoint >> 18));
        add(0x80u | ((codePoint >> 12) & 0x3Fu));
        add(0x80u | ((codePoint >> 6) & 0x3Fu));
        add(0x80u | (codePoint & 0x3Fu));
    } else {
        // Recurses once at most, since U+FFFD falls into the three-byte branch.
        AppendUtf8(text, ReplacementCharacter);
    }
}

std::string Utf16BytesToUtf8(std::string_view bytes, ByteOrder order) {
    const auto unitAt = [&](std::size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(order == ByteOrder::LittleEndian ? first | (second << 8)
                                                                      : (first << 8) | second);
    };
    std::string text;
    text.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i * 2);
        // The last condition keeps the look-ahead inside the complete units. A high half at the
        // end, or one without a low half after it, is written alone below.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char16_t low = unitAt((i + 1) * 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                // The extra step of i then skips the low half.
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(text, unit);
    }
    // An odd last byte is no full unit and is shown as one U+FFFD instead of being dropped
    // silently.
    if (bytes.size() % 2 != 0) {
        AppendUtf8(text, ReplacementCharacter);
    }
    return text;
}

char32_t ToUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        return c - 32;
    }
    if (c < 0xB5) {
        return c;
    }
    // The micro sign has its capital in the Greek block, the same one that the Greek letter mu
    // gets below.
    if (c == 0xB5) {
        return 0x39C;
    }
    // 0xF7 is the division sign, which sits among the letters but has no case.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return c - 32;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    // Latin Extended-A pairs upper/lower by even/odd, except in the ranges
    // where the pairs start on an odd code point.
    if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddPairs ? (c % 2 == 0) : (c % 2 == 1)) {
            return c - 1;
        }
        return c;
    }
    // The final sigma is held out because subtracting 32 would give 0x3A2, which is no letter; it
    // shares the capital 0x3A3 with the ordinary sigma.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) {
        return c - 32;
    }
    if (c == 0x3C2) {
        return 0x3A3;
    }
    if (c >= 0x430 && c <= 0x44F) {
        return c - 32;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 80;
    }
    return c;
}

std::string ToUpper(std::string_view text) {
    std::string upper;
    upper.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        const char32_t c = DecodeNext(text, position);
        if (c == ReplacementCharacter && position - start == 1) {
            upper.push_back(text[start]); // keep undecodable bytes as they are
        } else {
            AppendUtf8(upper, ToUpper(c));
        }
    }
    return upper;
}

bool IsLetterOrDigit(char32_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    // These three lie below 0xC0, so they must be accepted before the next test rejects that
    // range.
    if (c == 0xAA || c == 0xB5 || c == 0xBA) {
        return true;
    }
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) {
        return false;
    }
    // Punctuation, symbol and space blocks; everything else past Latin-1 is
    // taken as a letter, which holds for the scripts that form words.
    const bool punctuation = (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
                             (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF0F) ||
                             (c >= 0xD800 && c <= 0xDFFF) || c == ReplacementCharacter ||
                             (c >= 0x1F000 && c <= 0x1FAFF);
    return !punctuation;
}

std::string AsciiLowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) {
    // The length test comes first because std::equal takes the length from a alone and would
    // otherwise read past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool AsciiStartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // Without the length test, substr would just return a shorter piece. An empty prefix matches
    // any text.
    return text.size() >= prefix.size() &&
           AsciiEqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string PrintableText(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        const char32_t c = DecodeNext(text, position);
        const bool invalidByte = c == ReplacementCharacter && position - start == 1;
        // In each of these cases a single byte was consumed, so the byte at start is the whole
        // character.
        if (invalidByte || c < 0x20 || c == 0x7F) {
            const auto byte = static_cast<unsigned char>(text[start]);
            printable += {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
        } else if ((c >= 0x80 && c < 0xA0) || (c >= 0x202A && c <= 0x202E) ||
                   (c >= 0x2066 && c <= 0x2069) || (c >= 0xD800 && c <= 0xDFFF)) {
            // Four hex digits are enough, as the ranges tested above all lie below 0x10000.
            printable +=
                {'\\',        'u', hex[(c >> 12) & 0xF], hex[(c >> 8) & 0xF], hex[(c >> 4) & 0xF],
                 hex[c & 0xF]};
        } else if (c == '\\') {
            printable += "\\\\";
        } else {
            // Copies the original bytes, so a real U+FFFD passes through unchanged.
            printable.append(text.substr(start, position - start));
        }
    }
    return printable;
}

} // namespace Vantrel::Shared::Unicode
