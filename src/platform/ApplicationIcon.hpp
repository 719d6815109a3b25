#pragma once

#include <string_view>

namespace Vantrel::Platform {

// Gives the windows the process opens from now on the application's icon,
// from the bytes of an icon file; empty or undecodable bytes keep the
// runtime's own. Call it before the first window: toolkits read the default
// icon when a window is mapped. A Windows executable carries its icon as a
// resource of its own file, so there this does nothing.
void UseApplicationIcon(std::string_view iconFile);

} // namespace Vantrel::Platform
