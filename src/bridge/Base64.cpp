/*
 * Converts between Base64 text and bytes. Decoding collects six bits per symbol and hands the
 * finished bytes to a TByteOutput through a fixed buffer; the overload returning a string and the
 * page's file call both run on that same loop. Encoding works on groups of three bytes and builds
 * the whole text in memory.
 */
#include "bridge/Base64.hpp"

#include "bridge/Files.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Vantrel::Bridge {

namespace {

int AlphabetValue(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool IsLineBreakOrBlank(char c) {
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

std::string DescribeCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string("'") + c + "'";
    }
    // Eight chars hold the longest result, such as 0xFF: four characters and the terminating zero.
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", byte);
    return std::string("byte ") + code;
}

} // namespace

void DecodeBase64(std::string_view text, TByteOutput& output) {
    // Decoded a piece at a time: a large text needs no copy of its bytes.
    char piece[4096];
    std::size_t pieceSize = 0;
    std::uint32_t pending = 0;
    int pendingBits = 0;
    std::size_t symbols = 0;
    bool padded = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsLineBreakOrBlank(c)) {
            continue;
        }
        if (c == '=') {
            padded = true;
            continue;
        }
        const int value = AlphabetValue(c);
        if (value < 0) {
            throw EBase64Error("Invalid Base64 text: " + DescribeCharacter(c) + " at position " +
                               std::to_string(i + 1) + " is not in the Base64 alphabet");
        }
        // Blanks were skipped earlier, so a line break after the padding is accepted, while a
        // further symbol is not. Positions count from 1 and include skipped characters.
        if (padded) {
            throw EBase64Error("Invalid Base64 text: it goes on after its padding at position " +
                               std::to_string(i + 1));
        }
        // Only the low pendingBits bits still matter, at most 12 here; higher ones were already
        // written. For "TW" the values 19 and 22 give 1238 in 12 bits; shifting right by 4 yields
        // 77, the byte 'M', and 4 bits wait for the next symbol.
        pending = ((pending << 6) | static_cast<std::uint32_t>(value)) & 0xFFFFFF;
        pendingBits += 6;
        ++symbols;
        if (pendingBits >= 8) {
            pendingBits -= 8;
            piece[pieceSize++] = static_cast<char>((pending >> pendingBits) & 0xFF);
            if (pieceSize == sizeof piece) {
                output.Write({piece, pieceSize});
                pieceSize = 0;
            }
        }
    }
    // One symbol over a multiple of four carries just 6 bits, less than a byte. Two or three extra
    // symbols give one or two bytes, and their 4 or 2 leftover bits are dropped.
    if (symbols % 4 == 1) {
        throw EBase64Error("Invalid Base64 text: it ends in the middle of a byte");
    }
    output.Write({piece, pieceSize});
}

std::string DecodeBase64(std::string_view text) {
    struct : TByteOutput {
        void Write(std::string_view part) override { bytes.append(part); }
        std::string bytes;
    } decoded;
    DecodeBase64(text, decoded);
    // A member of a local object is not moved implicitly on return; without std::move the bytes
    // would be copied.
    return std::move(decoded.bytes);
}

TCallAnswer Base64DecodeToFile(TBridgeContext& context, const TCallMessage& call) {
    return WriteContentsToFile(context, call, [](std::string_view text, TByteOutput& output) {
        DecodeBase64(text, output);
    });
}

std::string EncodeBase64(std::string_view bytes) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of count bytes fills count + 1 symbols and the rest is padding. The single
            // byte 'M' (0x4D) becomes the group 0x4D0000, whose first two values are 19 and 16,
            // giving "TQ==".
            text.push_back(k <= count ? Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
        }
    }
    return text;
}

} // namespace Vantrel::Bridge
