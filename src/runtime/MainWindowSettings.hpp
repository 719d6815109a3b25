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

// Applies size, constraints, placement, style, state and stacking order, in
// that order.
void ApplyMainWindowSettings(Platform::TopLevelWindow& window, const TMainWindowSettings& settings);

// The first page: the URL given as the second of exactly two arguments whose
// first is the application ID, else the index page inside the archive.
std::string StartPageUrl(const std::vector<std::string>& arguments, std::string_view appId,
                         std::string_view indexHtml);

} // namespace Vantrel::Runtime
