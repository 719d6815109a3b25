/*
 * Pins down how decimal numbers are read from text and written to it, independent of the process
 * locale. ParseDecimalNumber takes a text as a whole or answers an empty optional, and
 * FormatDecimalNumber writes a given number of significant digits. The last test switches
 * LC_NUMERIC for the whole process and therefore has to restore it before it can end early.
 */
#include "shared/DecimalNumbers.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace Vantrel::Shared {
namespace {

// What std::from_chars in its general format makes of each text, the whole
// text taken.
TEST(DecimalNumbers, ReadAsFromCharsReadsTheWholeText) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        // Empty where the text must be refused.
        std::optional<double> expected;
    };
    // A value out of range is refused rather than rounded to zero or infinity: 1e-400 fails, while
    // 0e-999 is a true zero. The 1.7976931348623159e308 case lies just above the largest double.
    for (const Case& c : {
             Case{"1.5", 1.5},
             Case{"-.5e-1", -0.05},
             Case{"5.", 5.0},
             Case{"00012", 12.0},
             Case{"1E5", 1e5},
             Case{"1.5e0001", 15.0},
             Case{"4.9e-324", 4.9e-324},
             Case{"0e-999", 0.0},
             Case{"INFINITY", infinity},
             Case{"-inf", -infinity},
             Case{"1e-400", {}},
             Case{"1e400", {}},
             Case{"1.7976931348623159e308", {}},
             Case{"", {}},
             Case{"-", {}},
             Case{".", {}},
             Case{"+1", {}},
             Case{"--1", {}},
             Case{" 1", {}},
             Case{"1e", {}},
             Case{"1e+", {}},
             Case{"1..2", {}},
             Case{"0x10", {}},
             Case{"infin", {}},
             Case{"1,5", {}},
         }) {
        EXPECT_EQ(ParseDecimalNumber(c.text), c.expected) << "'" << c.text << "'";
    }
    // NaN is unequal even to itself, so it cannot stand in the table above.
    for (const char* text : {"nan", "-NaN", "nan(12_ab)", "nan()"}) {
        const std::optional<double> value = ParseDecimalNumber(text);
        EXPECT_TRUE(value && std::isnan(*value)) << text;
    }
    // The text in brackets may hold letters, digits and underscores only, and the bracket must be
    // closed.
    EXPECT_EQ(ParseDecimalNumber("nan(1.2)"), std::nullopt);
    EXPECT_EQ(ParseDecimalNumber("nan("), std::nullopt);
}

TEST(DecimalNumbers, WrittenAsPrintfWritesThemWithAPoint) {
    EXPECT_EQ(FormatDecimalNumber(1.0 / 3.0, 15), "0.333333333333333");
    // The sum is 0.30000000000000004 as a double; fifteen digits hide the error.
    EXPECT_EQ(FormatDecimalNumber(0.1 + 0.2, 15), "0.3");
    EXPECT_EQ(FormatDecimalNumber(1.5e20, 15), "1.5e+20");
    EXPECT_EQ(FormatDecimalNumber(-0.00001, 15), "-1e-05");
    EXPECT_EQ(FormatDecimalNumber(123456789012345678.0, 15), "1.23456789012346e+17");
}

// The user's locale, as GTK sets it, may write and read a comma.
TEST(DecimalNumbers, APointWhateverTheLocale) {
    // Copied into a string because later setlocale calls may overwrite the returned buffer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool set = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE", "German_Germany.1252", "de-DE"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            set = true;
            break;
        }
    }
    if (!set) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    const std::string point = std::localeconv()->decimal_point;
    const std::optional<double> read = ParseDecimalNumber("2.25");
    const std::optional<double> comma = ParseDecimalNumber("2,25");
    const std::string written = FormatDecimalNumber(2.25, 15);
    // Results are collected first and checked after this line, since a failing ASSERT returns at
    // once and would leave the comma locale to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(point, ",");
    EXPECT_EQ(read, 2.25);
    EXPECT_EQ(comma, std::nullopt);
    EXPECT_EQ(written, "2.25");
}

} // namespace
} // namespace Vantrel::Shared
