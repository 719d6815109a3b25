/*
 * Serves the page's calls on the menu bar by pairing the item tree kept in the context with the
 * native bar, then handing both to the shared SetMenuItems and UpdateMenuItem. Clicks travel the
 * other way, as a script event carrying the item's ID.
 */
#include "bridge/MainMenu.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "bridge/MenuItems.hpp"
#include "platform/NativeMenus.hpp"

namespace Vantrel::Bridge {

namespace {

Platform::NativeMenus& MenuBar(TBridgeContext& context) {
    return *context.Services.MainMenu;
}

TMenuTarget MainMenuTarget(TBridgeContext& context) {
    Platform::NativeMenus& bar = MenuBar(context);
    return {TMenuKind::MainMenu, context.MainMenuItems,
            [&bar](const TMenu& menu) { return bar.SetMenu(menu); }};
}

} // namespace

TCallAnswer MainMenuSetItems(TBridgeContext& context, const TCallMessage& call) {
    TMenuTarget target = MainMenuTarget(context);
    // Empty `items` leaves the bar unattached, since SetMenuItems then throws before touching the
    // menu; text that fails to parse still attaches it.
    if (!GetArgString(call.Data, "items", "").empty()) {
        MenuBar(context).AttachBar();
    }
    return SetMenuItems(context, call, std::move(target));
}

TCallAnswer MainMenuUpdateItem(TBridgeContext& context, const TCallMessage& call) {
    return UpdateMenuItem(context, call, MainMenuTarget(context));
}

void MainMenuItemClick(TBridgeContext& context, std::int32_t itemId) {
    context.FireEvent(EventScript::MainMenuItemClick(itemId));
}

} // namespace Vantrel::Bridge
