/*
 * Turns the project settings into a main window's geometry and style, and picks the address of its
 * first page. The values move in three steps: read from the INI section with a default for each,
 * fitted to a monitor's work area, then applied to a window. The first two return plain values;
 * the last one acts on the window. The three Allow flags are read here but not applied, so they
 * are left to the caller.
 */
#include "runtime/MainWindowSettings.hpp"

#include "archive/MemIniFile.hpp"
#include "runtime/ExeZipLoader.hpp"

#include <algorithm>
#include <climits>

namespace Vantrel::Runtime {

using Platform::BorderStyle;

TMainWindowSettings ReadMainWindowSettings(const Archive::TMemIniFile& ini) {
    TMainWindowSettings settings;
    settings.Bounds = {ini.ReadInteger(SettingsSection, "Left", 50),
                       ini.ReadInteger(SettingsSection, "Top", 50),
                       ini.ReadInteger(SettingsSection, "Width", 800),
                       ini.ReadInteger(SettingsSection, "Height", 600)};
    settings.Constraints = {ini.ReadInteger(SettingsSection, "MaxWidth", 0),
                            ini.ReadInteger(SettingsSection, "MaxHeight", 0),
                            ini.ReadInteger(SettingsSection, "MinWidth", 0),
                            ini.ReadInteger(SettingsSection, "MinHeight", 0)};
    // Only 0 centres the window; any other number, a negative one too, leaves the place to the
    // system.
    settings.Placement = ini.ReadInteger(SettingsSection, "WindowPosition", 0) == 0
                             ? Platform::TopLevelWindow::Placement::CenterOnDesktop
                             : Platform::TopLevelWindow::Placement::SystemChooses;
    settings.FullScreen = ini.ReadInteger(SettingsSection, "WindowStyle", 0) == 1;
    // In full screen the border and state settings are not read and keep their defaults, since
    // applying such settings sets a borderless, maximized window whatever they hold.
    if (!settings.FullScreen) {
        settings.Border =
            Platform::BorderStyleFromSetting(ini.ReadInteger(SettingsSection, "WindowBorder", 2));
        settings.Maximized = ini.ReadInteger(SettingsSection, "WindowState", 0) == 1;
    }
    settings.StayOnTop = ini.ReadInteger(SettingsSection, "WindowOrder", 0) == 1;
    settings.AllowDebug = ini.ReadBool(SettingsSection, "AllowDebug", false);
    settings.AllowZoom = ini.ReadBool(SettingsSection, "AllowZoom", false);
    settings.AllowContextMenu = ini.ReadBool(SettingsSection, "AllowContextMenu", false);
    return settings;
}

namespace {

// Fits one axis in place: limits first, then the size within them, then the position, which needs
// the final size. In an area from 0 to 1920, a size of 800 at 1500 moves to 1120.
void FitAxis(int& position, int& size, int& minimum, int& maximum, int areaStart, int areaLength) {
    const bool limited = areaLength > 0;
    minimum = std::max(minimum, 0);
    maximum = std::max(maximum, 0);
    if (maximum > 0 && minimum > maximum) {
        minimum = 0;
    }
    const int room = limited ? areaLength : INT_MAX;
    // The lower bound is cut to the room as well, because std::clamp needs ordered bounds: in an
    // area 80 long both become 80.
    minimum = std::clamp(minimum, std::min(MinimumUsableSize, room), room);
    if (maximum > 0) {
        maximum = std::max(maximum, minimum);
    }
    size = std::clamp(size, minimum, maximum > 0 ? std::min(maximum, room) : room);
    if (limited) {
        // Summed in 64 bits so that large values cannot overflow an int. The size never exceeds
        // the area here, so `last` is not below `areaStart`.
        const long long last = static_cast<long long>(areaStart) + areaLength - size;
        position = static_cast<int>(std::clamp<long long>(position, areaStart, last));
    }
}

} // namespace

TMainWindowSettings FitToWorkArea(TMainWindowSettings settings,
                                  const Platform::WindowBounds& workArea) {
    Platform::WindowBounds& bounds = settings.Bounds;
    Platform::SizeConstraints& limits = settings.Constraints;
    FitAxis(bounds.left, bounds.width, limits.minWidth, limits.maxWidth, workArea.left,
            workArea.width);
    FitAxis(bounds.top, bounds.height, limits.minHeight, limits.maxHeight, workArea.top,
            workArea.height);
    return settings;
}

void ApplyMainWindowSettings(Platform::TopLevelWindow& window,
                             const TMainWindowSettings& settings) {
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
    // The ID must match exactly, case included; with more or fewer arguments the index page opens.
    if (arguments.size() == 2 && arguments[0] == appId) {
        return arguments[1];
    }
    return "file:///" + std::string(indexHtml);
}

} // namespace Vantrel::Runtime
