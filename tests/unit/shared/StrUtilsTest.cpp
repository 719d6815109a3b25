/*
 * Pins down the exact text that the string helpers in TStrUtils return, edge cases included. JSON
 * escaping runs as a parameterized suite fed from a table. The other tests call the static helpers
 * directly and compare whole results, so a change in one escaped character, separator or blank
 * piece shows up. Non-ASCII input is spelled as UTF-8 bytes, which keeps the expectations
 * independent of the encoding of the source. The tests share no state, and the one for the cache
 * folder also depends on the machine's temporary folder.
 */
#include "shared/StrUtils.hpp"

#include "platform/Target.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace Vantrel::Shared {
namespace {

using ::testing::ElementsAre;

// `name` becomes part of the test's name through the generator at the end of the suite, so it must
// be unique and made of letters and digits. `input` is a std::string because one case holds a NUL
// byte, which a plain literal would cut short.
struct JsonCase {
    const char* name;
    std::string input;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct.
void PrintTo(const JsonCase& c, std::ostream* out) {
    *out << c.name;
}

class StringToJsonString : public ::testing::TestWithParam<JsonCase> {};

TEST_P(StringToJsonString, EscapesLikeUtf16CodeUnits) {
    EXPECT_EQ(TStrUtils::StringToJsonString(GetParam().input), GetParam().expected);
}

// Code points above U+FFFF take two escapes. U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D
// give D83D, its lower ten bits 0x200 give DE00. The bytes ED A0 BD decode to D83D alone, and that
// half is written as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringToJsonString,
    ::testing::Values(JsonCase{"Empty", "", R"("")"},
                      JsonCase{"QuoteBackslashSlash", R"(a"b\c/d)", R"("a\"b\\c\/d")"},
                      JsonCase{"ShortEscapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
                      JsonCase{"OtherControlsInUpperHex", std::string("\x00\x01\x1F", 3),
                               R"("\u0000\u0001\u001F")"},
                      JsonCase{"DeleteStaysRaw", "\x7F", "\"\x7F\""},
                      // U+00E9, U+03A9 and U+20AB stay as they are; U+20AC is the first escaped.
                      JsonCase{"BelowEuroUnescaped", "\xC3\xA9\xCE\xA9\xE2\x82\xAB",
                               "\"\xC3\xA9\xCE\xA9\xE2\x82\xAB\""},
                      JsonCase{"EuroEscaped", "\xE2\x82\xAC", R"("\u20AC")"},
                      JsonCase{"BmpTopEscaped", "\xEF\xBF\xBF", R"("\uFFFF")"},
                      JsonCase{"SurrogatePairAsTwoEscapes", "\xF0\x9F\x98\x80",
                               R"("\uD83D\uDE00")"},
                      JsonCase{"UnpairedSurrogateHalf", "\xED\xA0\xBD", R"("\uD83D")"}),
    [](const auto& testCase) { return testCase.param.name; });

// The texts are raw strings, so \n is a backslash and a letter, and quoting leaves it as it is.
// Unquoting takes the lower-case \x27 only; \X27 stays. For arguments, ":" and "|" are escaped as
// well.
TEST(StrUtils, QuotingJavascriptAndArgumentsRoundTrips) {
    EXPECT_EQ(TStrUtils::QuoteJavascript(R"(it's "x" \n)"), R"(it\x27s \x22x\x22 \n)");
    EXPECT_EQ(TStrUtils::UnquoteJavascript(R"(it\x27s \x22x\x22 \X27)"), R"(it's "x" \X27)");
    EXPECT_EQ(TStrUtils::QuoteArguments("a:b|c"), R"(a\x3ab\x7cc)");
    EXPECT_EQ(TStrUtils::UnquoteArguments(R"(a\x3ab\x7cc)"), "a:b|c");
    EXPECT_EQ(TStrUtils::UnquoteArguments(TStrUtils::QuoteArguments(R"('a':"b"|c)")),
              R"('a':"b"|c)");
}

// The results fit a split at "\n" that drops pieces of length zero and trims the rest afterwards.
// In "one\r\n\r\ntwo" the middle piece is "\r", which survives and is trimmed to "", while
// "one\n\ntwo" loses its blank line.
TEST(StrUtils, JavascriptArrayFromLines) {
    EXPECT_EQ(TStrUtils::GetJavascriptArrayFromMultilineString("one\r\n\r\ntwo\r\n"),
              R"("one", "", "two")");
    EXPECT_EQ(TStrUtils::GetJavascriptArrayFromMultilineString("one\n\ntwo\n"), R"("one", "two")");
    EXPECT_EQ(TStrUtils::GetJavascriptArrayFromMultilineString("it's"), R"("it\x27s")");
    EXPECT_EQ(TStrUtils::GetJavascriptArrayFromMultilineString("  a  \n   \n"), R"("a", "")");
    EXPECT_EQ(TStrUtils::GetJavascriptArrayFromMultilineString(""), "");
}

// Text without a separator, and even empty text, gives one piece. An empty separator splits
// nothing, and "||" counts only as a whole, so the single "|" in "b|c" stays. Joining n pieces
// writes n - 1 separators, hence ";" for two empty ones.
TEST(StrUtils, ExplodeKeepsEmptyPiecesAndImplodeJoins) {
    EXPECT_THAT(TStrUtils::ExplodeStrings(";", ""), ElementsAre(""));
    EXPECT_THAT(TStrUtils::ExplodeStrings(";", "a;;b"), ElementsAre("a", "", "b"));
    EXPECT_THAT(TStrUtils::ExplodeStrings(";", "a;"), ElementsAre("a", ""));
    EXPECT_THAT(TStrUtils::ExplodeStrings("", "a;b"), ElementsAre("a;b"));
    EXPECT_THAT(TStrUtils::ExplodeStrings("||", "a||b|c"), ElementsAre("a", "b|c"));
    EXPECT_EQ(TStrUtils::ImplodeStrings(", ", {"a", "b"}), "a, b");
    EXPECT_EQ(TStrUtils::ImplodeStrings(", ", {}), "");
    EXPECT_EQ(TStrUtils::ImplodeStrings(";", {"", ""}), ";");
}

TEST(StrUtils, RandomStringsDrawFromTheSequence) {
    const std::string suffixed = TStrUtils::GetControlRandomSuffix("button");
    ASSERT_EQ(suffixed.size(), std::string("button-").size() + 10);
    EXPECT_EQ(suffixed.substr(0, 7), "button-");
    EXPECT_EQ(suffixed.substr(7).find_first_not_of("abcdefghijklmnopqrstuvwxyz1234567890"),
              std::string::npos);

    // Alpha and beta take two bytes each, so 50 characters make 100 bytes. Stepping by two would
    // show a character cut in half. With even draws, the chance that 50 of them miss one of the
    // two letters is 1 in 2^49.
    const std::string greek = TStrUtils::GetRandomString(50, "\xCE\xB1\xCE\xB2");
    EXPECT_EQ(greek.size(), 100u);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < greek.size(); i += 2) {
        seen.insert(greek.substr(i, 2));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"\xCE\xB1", "\xCE\xB2"}));
    EXPECT_EQ(TStrUtils::GetRandomString(0, "ab"), "");
    EXPECT_EQ(TStrUtils::GetRandomString(5, ""), "");
}

TEST(StrUtils, UrlArgumentsAreDecodedInOrder) {
    // The stale element shows that the call replaces the list's content instead of adding to it.
    std::vector<std::string> arguments{"stale"};
    // Splitting comes before decoding: "%26" turns into "&" inside one argument and does not start
    // another. "+" becomes a blank, "&&" leaves an empty argument, and the text from "#" on is
    // dropped, even with a "?" in it.
    TStrUtils::GetUrlArguments("file:///index.html?name=J%C3%BCrgen+M&x=a%26b&&flag#frag?no=1",
                               arguments);
    EXPECT_THAT(arguments, ElementsAre("name=J\xC3\xBCrgen M", "x=a&b", "", "flag"));
    TStrUtils::GetUrlArguments("file:///index.html", arguments);
    EXPECT_TRUE(arguments.empty());
    // Malformed escapes are passed through unchanged rather than refused.
    TStrUtils::GetUrlArguments("https://x/?bad=%zz%4", arguments);
    EXPECT_THAT(arguments, ElementsAre("bad=%zz%4"));
    // A "?" inside the fragment is no query.
    TStrUtils::GetUrlArguments("x.html#a?b=1", arguments);
    EXPECT_TRUE(arguments.empty());
}

TEST(StrUtils, ResolutionIsFoundAnywhereButNeedsLowerCaseX) {
    struct Case {
        const char* text;
        std::int32_t width, height;
    };
    // In "12x 34x56x7" the first "x" has no digit after it, so the search moves on to 34x56 and
    // ignores the rest. Without a match both numbers become -1, which differs from the 0 they
    // start with and so proves that they were written.
    for (const Case& c : {Case{"800x600", 800, 600}, Case{"size: 1024x768 px", 1024, 768},
                          Case{"800 x 600", -1, -1}, Case{"800X600", -1, -1}, Case{"", -1, -1},
                          Case{"12x 34x56x7", 34, 56}, Case{"v2.640x480", 640, 480}}) {
        std::int32_t width = 0, height = 0;
        TStrUtils::StrToResolution(c.text, width, height);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
}

// Both numbers are reset to -1 before conversion, width first. The first call therefore leaves 800
// and -1. In the second, 2147483648 is one more than std::int32_t holds, and width falls back from
// 800 to -1.
TEST(StrUtils, ResolutionOutOfRangeRaisesAfterSettingWhatFits) {
    std::int32_t width = 0, height = 0;
    EXPECT_THROW(TStrUtils::StrToResolution("800x99999999999", width, height), EConvertError);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, -1);
    EXPECT_THROW(TStrUtils::StrToResolution("2147483648x1", width, height), EConvertError);
    EXPECT_EQ(width, -1);
}

// The width counts digits and not the sign: -7 at width 3 gives "-007". Zero at width 0 has no
// digits at all. Width 40 is beyond the digits of any integer type, so the padding cannot depend
// on a buffer sized for numbers.
TEST(StrUtils, LeadingZeroesPadButNeverCut) {
    EXPECT_EQ(TStrUtils::AddLeadingZeroes(7, 3), "007");
    EXPECT_EQ(TStrUtils::AddLeadingZeroes(12345, 3), "12345");
    EXPECT_EQ(TStrUtils::AddLeadingZeroes(-7, 3), "-007");
    EXPECT_EQ(TStrUtils::AddLeadingZeroes(0, 0), "");
    EXPECT_EQ(TStrUtils::AddLeadingZeroes(7, 40), std::string(39, '0') + "7");
    EXPECT_EQ(TStrUtils::AddLeadingZeroes(-7, 40), "-" + std::string(39, '0') + "7");
}

TEST(StrUtils, PathPrefixTests) {
    EXPECT_TRUE(TStrUtils::FilePathIsHttpUrl("HTTPS://x"));
    EXPECT_TRUE(TStrUtils::FilePathIsHttpUrl("http://x"));
    EXPECT_FALSE(TStrUtils::FilePathIsHttpUrl("ftp://x"));
    EXPECT_TRUE(TStrUtils::FilePathIsAppRelative("App/Files/a.txt"));
    EXPECT_FALSE(TStrUtils::FilePathIsAppRelative("app\\files\\a.txt"));
    EXPECT_TRUE(TStrUtils::FilePathIsPluginRelative("app/plugins/p.js"));
    EXPECT_FALSE(TStrUtils::FilePathIsPluginRelative("app/files/p.js"));
}

TEST(StrUtils, SubStringSearchHonoursItsOptions) {
    using enum TStringSearchOption;
    struct Case {
        const char* text;
        const char* pattern;
        TStringSearchOptions options;
        bool found;
    };
    // Letters and digits on either side spoil a whole word, a hyphen does not. The é after "caf"
    // counts as a letter, so words are judged by characters and not by ASCII bytes. In "Helloworld
    // hello" the first hit is rejected and the search goes on to the second.
    const Case cases[] = {
        {"Hello World", "world", soDown, true},
        {"Hello World", "world", soDown | soMatchCase, false},
        {"Hello World", "World", soDown | soMatchCase, true},
        {"Hello World", "world", {}, false}, // upward from the start finds nothing
        {"Hello World", "lo W", soDown | soWholeWord, false},
        {"Hello World", "hello", soDown | soWholeWord, true},
        {"Helloworld hello", "hello", soDown | soWholeWord, true},
        {"Hello1", "hello", soDown | soWholeWord, false},
        {"x-hello-y", "hello", soDown | soWholeWord, true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", soDown, true},
        {"caf\xC3\xA9s", "caf", soDown | soWholeWord, false},
        {"", "a", soDown, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TStrUtils::SubStringExists(c.text, c.pattern, c.options), c.found)
            << c.text << " / " << c.pattern;
    }
}

// Currency counts ten-thousandths, so -123450 is -12.345, and trailing zeros are dropped. A date
// counts days with the time as the fraction: 0.75 of a day is 18:00, and a whole number prints no
// time.
TEST(StrUtils, VariantsBecomeTextOnlyForScalars) {
    EXPECT_EQ(TStrUtils::OleVarToStr(std::string("abc")), "abc");
    EXPECT_EQ(TStrUtils::OleVarToStr(std::int64_t{-42}), "-42");
    EXPECT_EQ(TStrUtils::OleVarToStr(2.5), "2.5");
    EXPECT_EQ(TStrUtils::OleVarToStr(true), "True");
    EXPECT_EQ(TStrUtils::OleVarToStr(TVarCurrency{-123450}), "-12.345");
    EXPECT_EQ(TStrUtils::OleVarToStr(TVarCurrency{70000}), "7");
    EXPECT_EQ(TStrUtils::OleVarToStr(TVarDate{45000.0}), "2023-03-15");
    EXPECT_EQ(TStrUtils::OleVarToStr(TVarDate{45000.75}), "2023-03-15 18:00:00");
    for (const TOleVariant& empty : {TOleVariant{TVarEmpty{}}, TOleVariant{TVarNull{}},
                                     TOleVariant{TVarObject{}}, TOleVariant{TVarArray{}}}) {
        EXPECT_EQ(TStrUtils::OleVarToStr(empty), "");
    }
}

TEST(StrUtils, RepeatAndCapitalize) {
    EXPECT_EQ(TStrUtils::RepeatString("ab", 3), "ababab");
    EXPECT_EQ(TStrUtils::RepeatString("ab", 0), "");
    EXPECT_EQ(TStrUtils::Capitalize("abc"), "Abc");
    EXPECT_EQ(TStrUtils::Capitalize("\xC3\xA9lan"), "\xC3\xA9lan");
    EXPECT_EQ(TStrUtils::Capitalize("1a"), "1a");
    EXPECT_EQ(TStrUtils::Capitalize(""), "");
}

TEST(StrUtils, MimeTypeLookupNeverEmpty) {
    EXPECT_EQ(TStrUtils::GetFileMIMEType("readme"), "application/octet-stream");
    EXPECT_EQ(TStrUtils::GetFileMIMEType("archive.unknown-ext"), "application/octet-stream");
    // Two calls are compared with each other, so the test does not fix which type the extension
    // maps to, only that case makes no difference.
    EXPECT_EQ(TStrUtils::GetFileMIMEType("INDEX.HTML"), TStrUtils::GetFileMIMEType("index.html"));
    EXPECT_NE(TStrUtils::GetFileMIMEType("index.html"), "application/octet-stream");
    // A folder with a dot does not lend its extension across a backslash.
    EXPECT_EQ(TStrUtils::GetFileMIMEType("dir.html\\readme"), "application/octet-stream");
}

TEST(StrUtils, CompilerCacheDirBesideAnExistingFolderElseDefault) {
    using namespace Platform;
    const std::string sep = IsWindows ? "\\" : "/";
    const auto temp = std::filesystem::temp_directory_path();
    const std::string existing = temp.string();
    // The temporary folder's path may or may not end in a separator, depending on the system.
    // Exactly one is needed here, as the expected texts are built by appending to `base`.
    const std::string base = existing.back() == sep[0] ? existing : existing + sep;

    EXPECT_EQ(TStrUtils::GetCompilerCacheDir(base + "app.exe", "_cache", "tmp", "D"),
              base + "app_cache" + sep);
    // When the program's folder does not exist, the default folder takes its place and the name
    // stays "app" plus suffix. With no program path at all, the third argument names the folder,
    // and a default that already ends in a separator gets no second one.
    EXPECT_EQ(
        TStrUtils::GetCompilerCacheDir(base + "no-such-folder" + sep + "app.exe", "_c", "t", "D"),
        "D" + sep + "app_c" + sep);
    EXPECT_EQ(TStrUtils::GetCompilerCacheDir("", "_c", "tmp", "D" + sep), "D" + sep + "tmp" + sep);
}

} // namespace
} // namespace Vantrel::Shared
