#pragma once

#include "platform/Process.hpp"

namespace Vantrel::Platform {

// Asks the desktop window manager for a corner style
// (DWMWA_WINDOW_CORNER_PREFERENCE: 0 default, 1 square, 2 round, 3 small
// round). Systems without the attribute keep their corners; so does Linux.
void SetWindowCornerPreference(NativeWindowHandle window, int preference);

} // namespace Vantrel::Platform
