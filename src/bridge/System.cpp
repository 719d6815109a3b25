/*
 * Ends the session through one helper, to which log-off, restart and shutdown differ only in the
 * SessionEnd they pass, and shows notifications. A notification's name ties the two directions
 * together: it goes out with the title and body, and comes back to the page in the click event.
 */
#include "bridge/System.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "platform/Notifications.hpp"
#include "platform/SystemPower.hpp"

namespace Vantrel::Bridge {

namespace {

TCallAnswer EndSession(TBridgeContext& context, Platform::SessionEnd how) {
    // The failure is built by hand instead of with FromResult so that the message can be trimmed
    // first.
    const Platform::Result<void> ended = context.Services.SystemPower->End(how);
    if (!ended) {
        return TCallAnswer::Failure(TrimSystemMessage(ended.ErrorMessage()));
    }
    return TCallAnswer::Success(true);
}

} // namespace

std::string TrimSystemMessage(std::string_view message) {
    // For "Access is denied.\r\n" the last kept character is at index 15, so 16 characters remain:
    // "Access is denied". Text made only of trimmed characters gives npos and becomes an empty
    // string.
    const std::size_t end = message.find_last_not_of(" \t\r\n.");
    return std::string(message.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

TCallAnswer SystemLogoff(TBridgeContext& context, const TCallMessage&) {
    return EndSession(context, Platform::SessionEnd::LogOff);
}

TCallAnswer SystemReboot(TBridgeContext& context, const TCallMessage&) {
    return EndSession(context, Platform::SessionEnd::Restart);
}

TCallAnswer SystemShutdown(TBridgeContext& context, const TCallMessage&) {
    return EndSession(context, Platform::SessionEnd::ShutDown);
}

TCallAnswer SystemNotification(TBridgeContext& context, const TCallMessage& call) {
    const std::string name = GetArgString(call.Data, "name", "");
    const std::string title = GetArgString(call.Data, "title", "");
    const std::string body = GetArgString(call.Data, "body", "");
    Platform::Notifications& notifications = *context.Services.Notifications;
    // Lack of notification support is a successful false, not an error, so a page can tell it from
    // a notification that failed to show.
    if (!notifications.Available()) {
        return TCallAnswer::Success(false);
    }
    return TCallAnswer::FromResult(notifications.Show(name, title, body));
}

void NotificationCenterReceiveLocalNotification(TBridgeContext& context, const std::string& name) {
    context.FireEvent(EventScript::NotificationClick(name));
}

} // namespace Vantrel::Bridge
