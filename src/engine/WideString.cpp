/*
 * Converts text between UTF-8 and zero-terminated UTF-16, and moves it in and out of CoTaskMem
 * memory. The last two functions build on the first two and add ownership: one frees the string it
 * was given once the text is copied, the other hands its caller a block to free with
 * CoTaskMemFree.
 */
#include "engine/WideString.hpp"

#include "shared/Unicode.hpp"

#include <cstring>

namespace Vantrel::Engine {

WideString ToWide(std::string_view utf8) {
    WideString result;
    // No code point takes more UTF-16 units than UTF-8 bytes, so the byte count is enough room.
    result.reserve(utf8.size());
    std::size_t position = 0;
    while (position < utf8.size()) {
        const char32_t codePoint = Shared::Unicode::DecodeNext(utf8, position);
        if (codePoint >= 0x10000) {
            // Above 0xFFFF a surrogate pair is needed: 0x1F600 leaves offset 0xF600, giving 0xD83D
            // and 0xDE00.
            const char32_t offset = codePoint - 0x10000;
            result.push_back(static_cast<WCHAR>(0xD800 + (offset >> 10)));
            result.push_back(static_cast<WCHAR>(0xDC00 + (offset & 0x3FF)));
        } else {
            result.push_back(static_cast<WCHAR>(codePoint));
        }
    }
    return result;
}

std::string FromWide(LPCWSTR text) {
    std::string result;
    if (text == nullptr) {
        return result;
    }
    for (std::size_t i = 0; text[i] != 0; ++i) {
        const auto unit = static_cast<char32_t>(static_cast<char16_t>(text[i]));
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // This reads at most the terminator, because text[i] is not zero. A terminator fails
            // the range test below, so it is never skipped.
            const auto low = static_cast<char32_t>(static_cast<char16_t>(text[i + 1]));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                Shared::Unicode::AppendUtf8(result,
                                            0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired surrogate half is kept as its own three-byte sequence.
        Shared::Unicode::AppendUtf8(result, unit);
    }
    return result;
}

std::string TakeEngineString(LPWSTR text) {
    std::string result = FromWide(text);
    CoTaskMemFree(text);
    return result;
}

LPWSTR MakeEngineString(std::string_view utf8) {
    const WideString wide = ToWide(utf8);
    // The extra unit holds the terminator, which the copy below takes from c_str().
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    if (copy != nullptr) {
        std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    }
    return copy;
}

} // namespace Vantrel::Engine
