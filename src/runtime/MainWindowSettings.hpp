#pragma once

#include "platform/FormWindows.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {
class TMemIniFile;
}

namespace Vantrel::Runtime {

// How the project settings shape the main window.
struct TMainWindowSettings {
    Platform::WindowBounds Bounds{50, 50, 800, 600};
    Platform::SizeConstraints Constraints;
    Platform::TopLevelWindow::Placement Placement =
        Platform::TopLevelWindow::Placement::CenterOnDesktop;
    bool FullScreen = false;
    Platform::BorderStyle Border = Platform::BorderStyle::Sizeable;
    // Otherwise the state the window is designed with: normal.
    bool Maximized = false;
    bool StayOnTop = false;
    bool AllowDebug = false;
    bool AllowZoom = false;
    bool AllowContextMenu = false;
};

TMainWindowSettings ReadMainWindowSettings(const Archive::TMemIniFile& settings);

// The smallest window still of use: a caption, its buttons and some page.
inline constexpr int MinimumUsableSize = 100;

// The settings' size, limits and position made to fit `workArea`, the work
// area of the monitor the window opens on, width and height alike: a limit
// of 0 or less is none, and a minimum above its maximum is ignored; the
// minimum is then at least MinimumUsableSize and at most the work area, a
// maximum at least the minimum; the size is kept within both limits and the
// work area, the position so that the window lies inside the work area. An
// empty work area (no screen) limits nothing.
TMainWindowSettings FitToWorkArea(TMainWindowSettings settings,
                                  const Platform::WindowBounds& workArea);

// Applies size, constraints, placement, style, state and stacking order, in
// that order.
void ApplyMainWindowSettings(Platform::TopLevelWindow& window, const TMainWindowSettings& settings);

// The first page: the URL given as the second of exactly two arguments whose
// first is the application ID, else the index page inside the archive.
std::string StartPageUrl(const std::vector<std::string>& arguments, std::string_view appId,
                         std::string_view indexHtml);

} // namespace Vantrel::Runtime
