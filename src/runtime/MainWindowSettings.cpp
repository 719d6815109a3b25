#include "runtime/MainWindowSettings.hpp"

#include "archive/MemIniFile.hpp"

namespace Vantrel::Runtime {

using Platform::BorderStyle;

namespace {
constexpr std::string_view Section = "App";
} // namespace

BorderStyle BorderStyleFromSetting(int value) {
    switch (value) {
    case 0:
        return BorderStyle::None;
    case 1:
        return BorderStyle::Single;
    case 3:
        return BorderStyle::Dialog;
    case 4:
        return BorderStyle::ToolWindow;
    case 5:
        return BorderStyle::SizeableToolWindow;
    default:
        return BorderStyle::Sizeable;
    }
}

TMainWindowSettings ReadMainWindowSettings(const Archive::TMemIniFile& ini) {
    TMainWindowSettings settings;
    settings.Bounds = {ini.ReadInteger(Section, "Left", 50), ini.ReadInteger(Section, "Top", 50),
                       ini.ReadInteger(Section, "Width", 800), ini.ReadInteger(Section, "Height", 600)};
    settings.Constraints = {ini.ReadInteger(Section, "MaxWidth", 0),
                            ini.ReadInteger(Section, "MaxHeight", 0),
                            ini.ReadInteger(Section, "MinWidth", 0),
                            ini.ReadInteger(Section, "MinHeight", 0)};
    settings.Placement = ini.ReadInteger(Section, "WindowPosition", 0) == 0
                             ? Platform::TopLevelWindow::Placement::CenterOnDesktop
                             : Platform::TopLevelWindow::Placement::SystemChooses;
    settings.FullScreen = ini.ReadInteger(Section, "WindowStyle", 0) == 1;
    if (!settings.FullScreen) {
        settings.Border = BorderStyleFromSetting(ini.ReadInteger(Section, "WindowBorder", 2));
        settings.Maximized = ini.ReadInteger(Section, "WindowState", 0) == 1;
    }
    settings.StayOnTop = ini.ReadInteger(Section, "WindowOrder", 0) == 1;
    settings.DynamicAppTitle = ini.ReadBool(Section, "DynamicAppTitle", false);
    settings.AllowDebug = ini.ReadBool(Section, "AllowDebug", false);
    settings.AllowZoom = ini.ReadBool(Section, "AllowZoom", false);
    settings.AllowContextMenu = ini.ReadBool(Section, "AllowContextMenu", false);
    return settings;
}

void ApplyMainWindowSettings(Platform::TopLevelWindow& window, const TMainWindowSettings& settings) {
    window.SetBounds(settings.Bounds);
    window.SetConstraints(settings.Constraints);
    window.SetPlacement(settings.Placement);
    if (settings.FullScreen) {
        window.SetBorderStyle(BorderStyle::None);
        window.SetState(Platform::WindowState::Maximized);
    } else {
        window.SetBorderStyle(settings.Border);
        window.SetState(settings.Maximized ? Platform::WindowState::Maximized
                                           : Platform::WindowState::Normal);
    }
    if (settings.StayOnTop) {
        window.SetStayOnTop(true);
    }
}

std::string StartPageUrl(const std::vector<std::string>& arguments, std::string_view appId,
                         std::string_view indexHtml) {
    if (arguments.size() == 2 && arguments[0] == appId) {
        return arguments[1];
    }
    return "file:///" + std::string(indexHtml);
}

} // namespace Vantrel::Runtime
