// A page's call message and the argument readers every handler uses.

#include "bridge/BridgeArguments.hpp"
#include "bridge/CallMessage.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Bridge;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const std::optional<TCallMessage> call = ParseCallMessage(json);
    ParseFunctionId(json);
    if (!call) {
        return 0;
    }
    // The arguments are what the JSON library itself reads from the text.
    if (!call->HasLoneSurrogate &&
        call->Data != nlohmann::json::parse(json, nullptr, false).at("data")) {
        __builtin_trap();
    }
    for (const auto& [name, value] : call->Data.items()) {
        std::string text;
        TryGetArgString(call->Data, name, text);
        try {
            GetArgString(call->Data, name, "default");
            GetArgBoolean(call->Data, name, false);
        } catch (const EArgumentError&) {
            // The readers' own refusal of a wrong type; the dispatcher answers it.
        }
    }
    return 0;
}
