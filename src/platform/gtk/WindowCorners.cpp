#include "platform/WindowCorners.hpp"

namespace Vantrel::Platform {

// Window corners are the window manager's business on Linux.
void SetWindowCornerPreference(NativeWindowHandle, int) {}

} // namespace Vantrel::Platform
