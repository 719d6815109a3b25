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

// When a call runs. Posted: from the UI thread's loop after the browser's
// web-message event, where a handler may run a nested loop (a modal dialog,
// a wait for a program or the session, anything that shows UI). InEvent:
// inside that event, for the functions that can never run one, which saves
// the page a turn of the loop on each call.
enum class TDispatch { Posted, InEvent };

using TBridgeHandler = TCallAnswer (*)(TBridgeContext& context, const TCallMessage& call);

struct TBridgeFunction {
    std::int32_t Id;
    std::string_view ScriptName;
    TArgumentForm Arguments;
    TAnswerPolicy Answer;
    TBridgeHandler Handler;
    TDispatch Dispatch;
};

// Every function the page can call, in one place. An ID that is not here is
// not answered.
std::span<const TBridgeFunction> BridgeFunctions();
const TBridgeFunction* FindBridgeFunction(std::span<const TBridgeFunction> functions,
                                          std::int32_t id);

} // namespace Vantrel::Bridge
