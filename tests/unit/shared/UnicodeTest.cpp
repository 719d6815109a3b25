/*
 * Checks UTF-8 decoding, conversion from UTF-16, upper-casing and ASCII-only comparison against
 * bytes written out by hand. DecodeNext moves the position it is given, so callers loop until it
 * reaches the end.
 */
#include "shared/Unicode.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Shared::Unicode {
namespace {

// FF can start no sequence and becomes U+FFFD. ED A0 80 decodes to the lone surrogate D800, which
// is kept.
TEST(Unicode, DecodesEveryLengthAndReplacesInvalidBytes) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xED\xA0\x80";
    std::size_t position = 0;
    std::u32string decoded;
    while (position < text.size()) {
        decoded.push_back(DecodeNext(text, position));
    }
    EXPECT_EQ(decoded, (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 0xD800}));
}

// Only one byte is consumed, so the next call would resume at 82.
TEST(Unicode, TruncatedSequenceIsReplacedByteByByte) {
    const std::string text = "\xE2\x82";
    std::size_t position = 0;
    EXPECT_EQ(DecodeNext(text, position), ReplacementCharacter);
    EXPECT_EQ(position, 1u);
}

TEST(Unicode, Utf16InBothByteOrders) {
    // "é€😀" as UTF-16
    const std::string little("\xE9\x00\xAC\x20\x3D\xD8\x00\xDE", 8);
    const std::string big("\x00\xE9\x20\xAC\xD8\x3D\xDE\x00", 8);
    EXPECT_EQ(Utf16BytesToUtf8(little, ByteOrder::LittleEndian),
              "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16BytesToUtf8(big, ByteOrder::BigEndian), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// Upper case may lie in another block: ÿ (U+00FF) becomes U+0178. Final sigma shares its capital
// with the ordinary one.
TEST(Unicode, UpperCaseOfLatinGreekCyrillic) {
    EXPECT_EQ(ToUpper("abc \xC3\xA9l\xC3\xA8ve \xC3\xBF"), "ABC \xC3\x89L\xC3\x88VE \xC5\xB8");
    EXPECT_EQ(ToUpper("\xCE\xB1\xCF\x82 \xD0\xB6\xD1\x91"), "\xCE\x91\xCE\xA3 \xD0\x96\xD0\x81");
    EXPECT_EQ(ToUpper(U'\x142'), U'\x141'); // ł, in a block whose pairs start on an odd code point
    EXPECT_EQ(ToUpper(U'\x101'), U'\x100');
}

TEST(Unicode, AsciiFoldingLeavesOtherLettersAlone) {
    EXPECT_TRUE(AsciiEqualIgnoringCase("App/Index.HTML", "app/index.html"));
    EXPECT_FALSE(AsciiEqualIgnoringCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_TRUE(AsciiStartsWithIgnoringCase("HTTPS://x", "https://"));
}

} // namespace
} // namespace Vantrel::Shared::Unicode
