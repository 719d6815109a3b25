#include "bridge/CallMessage.hpp"

#include "bridge/BridgeArguments.hpp"

namespace Vantrel::Bridge {

std::optional<std::int32_t> ParseFunctionId(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > std::int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<TCallMessage> ParseCallMessage(std::string_view json) {
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    const auto id = document.find("id");
    const auto uuid = document.find("uuid");
    const auto data = document.find("data");
    if (id == document.end() || uuid == document.end() || data == document.end() ||
        !data->is_object()) {
        return std::nullopt;
    }
    try {
        TCallMessage call;
        const auto functionId = ParseFunctionId(JsonScalarText(*id, "id"));
        if (!functionId) {
            return std::nullopt;
        }
        call.Id = *functionId;
        call.Uuid = JsonScalarText(*uuid, "uuid");
        call.Data = std::move(*data);
        return call;
    } catch (const EArgumentError&) {
        return std::nullopt;
    }
}

} // namespace Vantrel::Bridge
