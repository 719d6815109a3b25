#pragma once

#include "bridge/CallMessage.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace Vantrel::Bridge {

class TBrowserExternalModule;

enum class TAnswerPolicy { Answered, NeverAnswered };

struct TBridgeFunction {
    std::int32_t Id;
    std::string_view ScriptName;
    bool TakesData;
    TAnswerPolicy Answer;
    void (*Invoke)(TBrowserExternalModule& module, const TCallMessage& call);
};

// Every function the page can call, in one place. An ID that is not here is
// not answered.
std::span<const TBridgeFunction> BridgeFunctions();
const TBridgeFunction* FindBridgeFunction(std::int32_t id);

} // namespace Vantrel::Bridge
