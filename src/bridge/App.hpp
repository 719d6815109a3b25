#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

// vtl.app: the application's life, full-screen mode and command line.
namespace Vantrel::Bridge {

// Never answered: the window closes instead.
TCallAnswer AppClose(TBridgeContext& context, const TCallMessage& call);
TCallAnswer AppInFullscreen(TBridgeContext& context, const TCallMessage& call);
// Both never answered. Entering takes the border away, then maximizes;
// leaving restores the normal state, then the border the settings name at
// that moment. Each does nothing when already in that mode.
TCallAnswer AppEnterFullscreen(TBridgeContext& context, const TCallMessage& call);
TCallAnswer AppExitFullscreen(TBridgeContext& context, const TCallMessage& call);
// The executable's full path, then the arguments.
TCallAnswer AppGetArgs(TBridgeContext& context, const TCallMessage& call);

// {os, arch, version}: "windows" or "linux", "x64" or "x86", and the
// runtime's version.
TCallAnswer AppGetPlatform(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
