/*
 * Handles the page's calls about the application itself, each working through the TBridgeContext
 * it is given. Entering and leaving full screen share context.InFullscreen, which decides whether
 * a call does anything and is also what AppInFullscreen reports, so the window itself is never
 * asked for its mode.
 */
#include "bridge/App.hpp"

#include "archive/MemIniFile.hpp"
#include "bridge/Runtime.hpp"
#include "bridge/Window.hpp"
#include "platform/FormWindows.hpp"
#include "platform/Target.hpp"

namespace Vantrel::Bridge {

namespace {
constexpr char SettingsSection[] = "App";
}

TCallAnswer AppClose(TBridgeContext& context, const TCallMessage&) {
    // Calling an empty std::function throws, so without an owner's callback the request simply
    // does nothing.
    if (context.OnAppCloseRequest) {
        context.OnAppCloseRequest();
    }
    return TCallAnswer::Unanswered();
}

TCallAnswer AppInFullscreen(TBridgeContext& context, const TCallMessage&) {
    return TCallAnswer::Success(context.InFullscreen);
}

TCallAnswer AppEnterFullscreen(TBridgeContext& context, const TCallMessage&) {
    if (context.InFullscreen) {
        return TCallAnswer::Unanswered();
    }
    Platform::TopLevelWindow& window = context.MainForm;
    // The flag changes before the window does, so code that runs during the two window calls
    // already sees the new mode.
    context.InFullscreen = true;
    window.SetBorderStyle(Platform::BorderStyle::None);
    window.SetState(Platform::WindowState::Maximized);
    return TCallAnswer::Unanswered();
}

TCallAnswer AppExitFullscreen(TBridgeContext& context, const TCallMessage&) {
    if (!context.InFullscreen) {
        return TCallAnswer::Unanswered();
    }
    Platform::TopLevelWindow& window = context.MainForm;
    context.InFullscreen = false;
    window.SetState(Platform::WindowState::Normal);
    const int border = context.ProjectINI.ReadInteger(SettingsSection, "WindowBorder", 2);
    window.SetBorderStyle(Platform::BorderStyleFromSetting(border));
    return TCallAnswer::Unanswered();
}

TCallAnswer AppGetArgs(TBridgeContext& context, const TCallMessage&) {
    return TCallAnswer::Success(context.CommandLine);
}

TCallAnswer AppGetPlatform(TBridgeContext&, const TCallMessage&) {
    // The pointer size describes the running build, not the machine: a 32-bit build on 64-bit
    // Windows reports x86.
    return TCallAnswer::Success({{"os", Platform::IsWindows ? "windows" : "linux"},
                                 {"arch", sizeof(void*) == 8 ? "x64" : "x86"},
                                 {"version", RuntimeVersion}});
}

} // namespace Vantrel::Bridge
