#pragma once

#include <cstdint>

// Keys as WebView2 reports them: Windows virtual-key codes and the key
// data of a WM_KEYDOWN message.
namespace Vantrel::Engine::WebKitGtk::KeyCodes {

// The virtual key of a GDK key value, or 0 when it has none.
unsigned VirtualKeyOf(unsigned keyval);

// The lParam of the key message: repeat count 1, the scan code, the
// context bit when Alt is down, and for a release the previous-state and
// transition bits.
std::int32_t KeyDataOf(unsigned scanCode, bool altDown, bool released);

} // namespace Vantrel::Engine::WebKitGtk::KeyCodes
