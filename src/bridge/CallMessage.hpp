#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Bridge {

// A call from the page: {"id": <function ID>, "uuid": "...", "data": {...}}.
struct TCallMessage {
    std::int32_t Id = 0;
    std::string Uuid;
    nlohmann::json Data;
    // The text held a lone UTF-16 surrogate (half of a pair without the
    // other), which no text argument can carry as UTF-8: the call is
    // answered as a failure. Each one reads as U+FFFD in `Data`.
    bool HasLoneSurrogate = false;
};

// The failure a call with a lone surrogate is answered with.
inline constexpr std::string_view LoneSurrogateMessage =
    "The call's text holds a lone UTF-16 surrogate, which is no character";

// nullopt for anything that cannot be a call (a lone surrogate aside): text that is not JSON, a
// missing member, a `data` that is not an object, an `id` or `uuid` that is
// an object or array, an `id` that is not a 32-bit integer.
std::optional<TCallMessage> ParseCallMessage(std::string_view json);

// Optional leading blanks and sign, then decimal digits; nothing else.
std::optional<std::int32_t> ParseFunctionId(std::string_view text);

} // namespace Vantrel::Bridge
