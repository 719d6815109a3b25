#pragma once

#include <optional>
#include <string>
#include <string_view>

// Doubles as decimal text with a point, whatever the C locale says, as
// std::from_chars and std::to_chars read and write them. These go through
// strtod and snprintf instead: the library's floating-point from_chars and
// to_chars cost a static Windows build over 200 KB.
namespace Vantrel::Shared {

// The whole text in the general format of std::from_chars: an optional
// minus, digits with an optional point and exponent, "inf", "infinity",
// "nan" or "nan(...)", letters in any case. Empty when the text is anything
// else or its value is out of the range of a double.
std::optional<double> ParseDecimalNumber(std::string_view text);

// The general format with `significantDigits` digits, as printf's "%.*g"
// writes it in the C locale.
std::string FormatDecimalNumber(double value, int significantDigits);

} // namespace Vantrel::Shared
