#pragma once

#include <cstdint>

namespace Vantrel::Platform {

// Sends the focused window a press and a release of a Windows virtual-key
// code, both as extended keys with the key's scan code. Linux has no such
// codes and no way to type into other programs on every display server, so
// there this does nothing.
void PressAndReleaseKey(std::uint16_t virtualKey);

} // namespace Vantrel::Platform
