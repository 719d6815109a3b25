#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

#include <cstdint>

// vtl.trayMenu: the application's tray icon and its pop-up menu, described by
// the page as JSON. The menu can be set while the icon is hidden.
namespace Vantrel::Bridge {

TCallAnswer TrayMenuShowIcon(TBridgeContext& context, const TCallMessage& call);
TCallAnswer TrayMenuHideIcon(TBridgeContext& context, const TCallMessage& call);
TCallAnswer TrayMenuSetItems(TBridgeContext& context, const TCallMessage& call);
TCallAnswer TrayMenuUpdateItem(TBridgeContext& context, const TCallMessage& call);

// A click on a command item of the tray menu, and a left click on the icon.
void TrayMenuItemClick(TBridgeContext& context, std::int32_t itemId);
void TrayIconClick(TBridgeContext& context);

} // namespace Vantrel::Bridge
