#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

#include <string_view>

// vtl.hello and vtl.isRuntime: what a page asks to learn that it runs here.
namespace Vantrel::Bridge {

// The version pages see; apps test for it, so it stays as published.
inline constexpr std::string_view RuntimeVersion = "2023.2";

TCallAnswer Hello(TBridgeContext& context, const TCallMessage& call);
TCallAnswer IsRuntime(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
