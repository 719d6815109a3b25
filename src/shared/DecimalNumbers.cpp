/*
 * Converts doubles to and from decimal text through snprintf and strtod, which both follow the C
 * locale's decimal point. Parsing checks the grammar itself, puts in the locale's point and leaves
 * the rounding to strtod; formatting puts the plain point back. The locale is asked anew at each
 * call and must not change during one.
 */
#include "shared/DecimalNumbers.hpp"

#include "shared/Unicode.hpp"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Vantrel::Shared {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only `text` is folded, so `word` has to be given in lower case.
bool EqualIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (Unicode::AsciiLower(text[at]) != word[at]) {
            return false;
        }
    }
    return true;
}

// Five characters are the least for the long form, so "nan()" with nothing inside passes;
// otherwise letters, digits and underscores may stand between the brackets.
bool IsNotANumber(std::string_view text) {
    if (EqualIgnoringCase(text, "nan")) {
        return true;
    }
    if (text.size() < 5 || !EqualIgnoringCase(text.substr(0, 4), "nan(") || text.back() != ')') {
        return false;
    }
    for (const char c : text.substr(4, text.size() - 5)) {
        if (!IsDigit(c) && !(Unicode::AsciiLower(c) >= 'a' && Unicode::AsciiLower(c) <= 'z') &&
            c != '_') {
            return false;
        }
    }
    return true;
}

// The view points into the C library's own data, which a later localeconv or setlocale may change,
// so it is used at once and not kept.
std::string_view LocaleDecimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && *point != '\0' ? point : ".";
}

} // namespace

std::optional<double> ParseDecimalNumber(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view magnitude = negative ? text.substr(1) : text;
    if (EqualIgnoringCase(magnitude, "inf") || EqualIgnoringCase(magnitude, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (IsNotANumber(magnitude)) {
        return negative ? -std::numeric_limits<double>::quiet_NaN()
                        : std::numeric_limits<double>::quiet_NaN();
    }
    // strtod reads more forms (hexadecimal, blanks, a plus) and the locale's
    // decimal point, so the text is checked here and handed over with the
    // locale's point.
    std::size_t at = 0;
    bool anyDigit = false;
    // Tells a true zero such as "0e5" from a value too small to hold, such as "1e-400"; strtod
    // gives 0 for both.
    bool nonZeroDigit = false;
    std::size_t point = std::string_view::npos;
    for (; at < magnitude.size(); ++at) {
        const char c = magnitude[at];
        if (IsDigit(c)) {
            anyDigit = true;
            nonZeroDigit = nonZeroDigit || c != '0';
        } else if (c == '.' && point == std::string_view::npos) {
            // A second point stops the scan, and the length check below then refuses the text:
            // "1.2.3" stops at index 3 of 5.
            point = at;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    if (at < magnitude.size() && Unicode::AsciiLower(magnitude[at]) == 'e') {
        std::size_t digits = at + 1;
        if (digits < magnitude.size() && (magnitude[digits] == '+' || magnitude[digits] == '-')) {
            ++digits;
        }
        // At least one digit must follow, so "1e" and "1e+" are refused.
        const std::size_t exponentStart = digits;
        while (digits < magnitude.size() && IsDigit(magnitude[digits])) {
            ++digits;
        }
        if (digits == exponentStart) {
            return std::nullopt;
        }
        at = digits;
    }
    if (at != magnitude.size()) {
        return std::nullopt;
    }
    std::string number(text);
    if (point != std::string_view::npos) {
        // `point` counts from after the minus: in "-1.5" it is 1, but the point stands at 2 in
        // `number`. The replacement may be longer than one character.
        number.replace(point + (negative ? 1 : 0), 1, LocaleDecimalPoint());
    }
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size()) {
        return std::nullopt;
    }
    // Out of range as from_chars has it: beyond the largest double, or so
    // small that nothing but zero is left (subnormal values are kept).
    if (std::isinf(value) || (value == 0.0 && nonZeroDigit)) {
        return std::nullopt;
    }
    return value;
}

std::string FormatDecimalNumber(double value, int significantDigits) {
    // The first call only measures. The second also writes a terminating zero, which falls on the
    // string's own terminator, hence the size plus one.
    const int size = std::snprintf(nullptr, 0, "%.*g", significantDigits, value);
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*g", significantDigits, value);
    if (const std::string_view point = LocaleDecimalPoint(); point != ".") {
        if (const std::size_t found = text.find(point); found != std::string::npos) {
            text.replace(found, point.size(), ".");
        }
    }
    return text;
}

} // namespace Vantrel::Shared
