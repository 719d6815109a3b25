/*
 * Ignores its argument: no key press is sent on this platform.
 */
#include "platform/KeyboardInput.hpp"

namespace Vantrel::Platform {

void PressAndReleaseKey(std::uint16_t) {}

} // namespace Vantrel::Platform
