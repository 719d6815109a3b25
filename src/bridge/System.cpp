#include "bridge/System.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "platform/Notifications.hpp"
#include "platform/SystemPower.hpp"

#include <stdexcept>

namespace Vantrel::Bridge {

namespace {

void EndSession(TBridgeContext& context, const TCallMessage& call, Platform::SessionEnd how) {
    if (!context.Services.SystemPower) {
        throw std::runtime_error("Ending the session is not available");
    }
    const Platform::Result<void> ended = context.Services.SystemPower->End(how);
    if (ended) {
        context.SendSuccess(call.Uuid, Result::Literal(true));
    } else {
        context.SendFailure(call.Uuid, Result::Quoted(TrimSystemMessage(ended.ErrorMessage())));
    }
}

} // namespace

std::string TrimSystemMessage(std::string_view message) {
    const std::size_t end = message.find_last_not_of(" \t\r\n.");
    return std::string(message.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void SystemLogoff(TBridgeContext& context, const TCallMessage& call) {
    EndSession(context, call, Platform::SessionEnd::LogOff);
}

void SystemReboot(TBridgeContext& context, const TCallMessage& call) {
    EndSession(context, call, Platform::SessionEnd::Restart);
}

void SystemShutdown(TBridgeContext& context, const TCallMessage& call) {
    EndSession(context, call, Platform::SessionEnd::ShutDown);
}

void SystemNotification(TBridgeContext& context, const TCallMessage& call) {
    const std::string name = GetArgString(call.Data, "name", "");
    const std::string title = GetArgString(call.Data, "title", "");
    const std::string body = GetArgString(call.Data, "body", "");
    Platform::Notifications* notifications = context.Services.Notifications.get();
    if (notifications == nullptr || !notifications->Available()) {
        context.SendSuccess(call.Uuid, Result::Literal(false));
        return;
    }
    const Platform::Result<void> shown = notifications->Show(name, title, body);
    if (shown) {
        context.SendSuccess(call.Uuid, Result::Literal(true));
    } else {
        context.SendFailure(call.Uuid, Result::Escaped(shown.ErrorMessage()));
    }
}

void NotificationCenterReceiveLocalNotification(TBridgeContext& context, const std::string& name) {
    context.FireEvent(EventScript::NotificationClick(name));
}

} // namespace Vantrel::Bridge
