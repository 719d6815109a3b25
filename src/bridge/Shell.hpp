#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallMessage.hpp"

// vtl.shell: programs, documents, commands and the desktop's windows.
namespace Vantrel::Bridge {

void ShellExecute(TBridgeContext& context, const TCallMessage& call);
void ShellExplore(TBridgeContext& context, const TCallMessage& call);
// Blocks until the command has ended: pages rely on having its output.
void ShellCommand(TBridgeContext& context, const TCallMessage& call);
void ShellWindows(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
