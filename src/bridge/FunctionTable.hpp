#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace Vantrel::Bridge {

// Whether the page-side function passes its argument object on or sends an
// empty one.
enum class TArgumentForm { None, Object };
// Whether the page is answered: the functions that close or change the
// window never are, whatever their handler gives back.
enum class TAnswerPolicy { Answered, NeverAnswered };

using TBridgeHandler = TCallAnswer (*)(TBridgeContext& context, const TCallMessage& call);

struct TBridgeFunction {
    std::int32_t Id;
    std::string_view ScriptName;
    TArgumentForm Arguments;
    TAnswerPolicy Answer;
    TBridgeHandler Handler;
};

// Every function the page can call, in one place. An ID that is not here is
// not answered.
std::span<const TBridgeFunction> BridgeFunctions();
const TBridgeFunction* FindBridgeFunction(std::span<const TBridgeFunction> functions,
                                          std::int32_t id);

} // namespace Vantrel::Bridge
