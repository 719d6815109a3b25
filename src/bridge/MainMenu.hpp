#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

#include <cstdint>

// vtl.mainMenu: the main window's menu bar, described by the page as JSON.
namespace Vantrel::Bridge {

// Attaches the bar to the window first, whatever follows, then replaces its
// items.
TCallAnswer MainMenuSetItems(TBridgeContext& context, const TCallMessage& call);
TCallAnswer MainMenuUpdateItem(TBridgeContext& context, const TCallMessage& call);

// A click on a command item of the bar.
void MainMenuItemClick(TBridgeContext& context, std::int32_t itemId);

} // namespace Vantrel::Bridge
