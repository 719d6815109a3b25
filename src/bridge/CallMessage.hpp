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
};

// nullopt for anything that cannot be a call: text that is not JSON, a
// missing member, a `data` that is not an object, an `id` or `uuid` that is
// an object or array, an `id` that is not a 32-bit integer.
std::optional<TCallMessage> ParseCallMessage(std::string_view json);

// Optional leading blanks and sign, then decimal digits; nothing else.
std::optional<std::int32_t> ParseFunctionId(std::string_view text);

} // namespace Vantrel::Bridge
