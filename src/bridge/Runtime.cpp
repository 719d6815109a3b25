#include "bridge/Runtime.hpp"

#include "bridge/BridgeProtocol.hpp"

namespace Vantrel::Bridge {

void Hello(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Fixed(RuntimeVersion));
}

void IsRuntime(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Literal(true));
}

} // namespace Vantrel::Bridge
