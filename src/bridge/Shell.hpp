#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

// vtl.shell: programs, documents, commands and the desktop's windows.
namespace Vantrel::Bridge {

TCallAnswer ShellExecute(TBridgeContext& context, const TCallMessage& call);
TCallAnswer ShellExplore(TBridgeContext& context, const TCallMessage& call);
// Blocks until the command has ended: pages rely on having its output.
TCallAnswer ShellCommand(TBridgeContext& context, const TCallMessage& call);
TCallAnswer ShellWindows(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
