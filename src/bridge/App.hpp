#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallMessage.hpp"

// vtl.app: the application's life.
namespace Vantrel::Bridge {

// Never answered: the window closes instead.
void AppClose(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
