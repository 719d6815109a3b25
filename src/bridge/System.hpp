#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

#include <string>
#include <string_view>

// vtl.system: ending the session or the machine's run, and desktop
// notifications whose clicks reach the page.
namespace Vantrel::Bridge {

// The system's message as pages see it: without the trailing blanks, line
// breaks and full stops the system ends it with.
std::string TrimSystemMessage(std::string_view message);

TCallAnswer SystemLogoff(TBridgeContext& context, const TCallMessage& call);
TCallAnswer SystemReboot(TBridgeContext& context, const TCallMessage& call);
TCallAnswer SystemShutdown(TBridgeContext& context, const TCallMessage& call);
TCallAnswer SystemNotification(TBridgeContext& context, const TCallMessage& call);

// A click on a notification this process showed: the page hears its name.
void NotificationCenterReceiveLocalNotification(TBridgeContext& context, const std::string& name);

} // namespace Vantrel::Bridge
