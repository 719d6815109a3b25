#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Vantrel::Shared {

// The kinds of COM VARIANT whose text the helpers need. Objects and arrays
// are only marked: their content never becomes text.
struct TVarEmpty {};
struct TVarNull {};
struct TVarObject {};
struct TVarArray {};
// Currency as COM stores it: a 64-bit integer scaled by 10,000.
struct TVarCurrency {
    std::int64_t scaled = 0;
};
// An OLE automation date: days since 1899-12-30, the fraction the time of day.
struct TVarDate {
    double days = 0.0;
};

using TOleVariant = std::variant<TVarEmpty, TVarNull, std::string, std::int64_t, double, bool,
                                 TVarCurrency, TVarDate, TVarObject, TVarArray>;

} // namespace Vantrel::Shared
