/*
 * Connects the tray icon with the page: show and hide act on the icon directly, while item calls
 * go through the shared menu code with a target made for that call. Clicks on the icon or its
 * items become script events.
 */
#include "bridge/TrayMenu.hpp"

#include "bridge/BridgeProtocol.hpp"
#include "bridge/MenuItems.hpp"
#include "platform/TrayIcon.hpp"

namespace Vantrel::Bridge {

namespace {

Platform::TrayIcon& Icon(TBridgeContext& context) {
    return *context.Services.TrayIcon;
}

TMenuTarget TrayMenuTarget(TBridgeContext& context) {
    Platform::TrayIcon& icon = Icon(context);
    // The target refers to the context's own tree, so items built by one set-items call are still
    // there for later updates to search.
    return {TMenuKind::TrayMenu, context.TrayMenuItems,
            [&icon](const TMenu& menu) { return icon.SetMenu(menu); }};
}

} // namespace

TCallAnswer TrayMenuShowIcon(TBridgeContext& context, const TCallMessage&) {
    // Show returns nothing to check, so a failure reaches the page only if it throws past the
    // success answer.
    Icon(context).Show();
    return TCallAnswer::Success(true);
}

TCallAnswer TrayMenuHideIcon(TBridgeContext& context, const TCallMessage&) {
    Icon(context).Hide();
    return TCallAnswer::Success(true);
}

TCallAnswer TrayMenuSetItems(TBridgeContext& context, const TCallMessage& call) {
    return SetMenuItems(context, call, TrayMenuTarget(context));
}

TCallAnswer TrayMenuUpdateItem(TBridgeContext& context, const TCallMessage& call) {
    return UpdateMenuItem(context, call, TrayMenuTarget(context));
}

void TrayMenuItemClick(TBridgeContext& context, std::int32_t itemId) {
    context.FireEvent(EventScript::TrayMenuItemClick(itemId));
}

void TrayIconClick(TBridgeContext& context) {
    context.FireEvent(EventScript::TrayIconClick());
}

} // namespace Vantrel::Bridge
