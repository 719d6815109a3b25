#include "platform/Appearance.hpp"

namespace Vantrel::Platform {

// The native look stays as it is; themed drawing is not ours on Windows.
void SetPreferDarkAppearance(bool) {}

} // namespace Vantrel::Platform
