#include "bridge/App.hpp"

#include "archive/MemIniFile.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "bridge/Window.hpp"
#include "platform/FormWindows.hpp"

namespace Vantrel::Bridge {

namespace {
constexpr char SettingsSection[] = "App";
}

void AppClose(TBridgeContext& context, const TCallMessage&) {
    if (context.OnAppCloseRequest) {
        context.OnAppCloseRequest();
    }
}

void AppInFullscreen(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Literal(context.InFullscreen));
}

void AppEnterFullscreen(TBridgeContext& context, const TCallMessage&) {
    if (context.InFullscreen) {
        return;
    }
    Platform::TopLevelWindow& window = MainWindowOf(context);
    context.InFullscreen = true;
    window.SetBorderStyle(Platform::BorderStyle::None);
    window.SetState(Platform::WindowState::Maximized);
}

void AppExitFullscreen(TBridgeContext& context, const TCallMessage&) {
    if (!context.InFullscreen) {
        return;
    }
    Platform::TopLevelWindow& window = MainWindowOf(context);
    context.InFullscreen = false;
    window.SetState(Platform::WindowState::Normal);
    const int border = context.ProjectINI != nullptr
                           ? context.ProjectINI->ReadInteger(SettingsSection, "WindowBorder", 2)
                           : 2;
    window.SetBorderStyle(Platform::BorderStyleFromSetting(border));
}

void AppGetArgs(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Array(context.CommandLine));
}

} // namespace Vantrel::Bridge
