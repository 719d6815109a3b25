#include "bridge/TrayMenu.hpp"

#include "bridge/BridgeProtocol.hpp"
#include "bridge/MenuItems.hpp"
#include "platform/TrayIcon.hpp"

#include <stdexcept>

namespace Vantrel::Bridge {

namespace {

Platform::TrayIcon& Icon(TBridgeContext& context) {
    if (!context.Services.TrayIcon) {
        throw std::runtime_error("The application has no tray icon");
    }
    return *context.Services.TrayIcon;
}

TMenuTarget TrayMenuTarget(TBridgeContext& context) {
    Platform::TrayIcon& icon = Icon(context);
    return {TMenuKind::TrayMenu, context.TrayMenuItems,
            [&icon](const TMenu& menu) { return icon.SetMenu(menu); }};
}

} // namespace

void TrayMenuShowIcon(TBridgeContext& context, const TCallMessage& call) {
    Icon(context).Show();
    context.SendSuccess(call.Uuid, Result::Literal(true));
}

void TrayMenuHideIcon(TBridgeContext& context, const TCallMessage& call) {
    Icon(context).Hide();
    context.SendSuccess(call.Uuid, Result::Literal(true));
}

void TrayMenuSetItems(TBridgeContext& context, const TCallMessage& call) {
    SetMenuItems(context, call, TrayMenuTarget(context));
}

void TrayMenuUpdateItem(TBridgeContext& context, const TCallMessage& call) {
    UpdateMenuItem(context, call, TrayMenuTarget(context));
}

void TrayMenuItemClick(TBridgeContext& context, std::int32_t itemId) {
    context.FireEvent(EventScript::TrayMenuItemClick(itemId));
}

void TrayIconClick(TBridgeContext& context) {
    context.FireEvent(EventScript::TrayIconClick());
}

} // namespace Vantrel::Bridge
