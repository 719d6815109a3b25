/*
 * Puts a key press and its release into the input stream with a single SendInput call, so that no
 * other input can come between the two.
 */
#include "platform/KeyboardInput.hpp"

#include <windows.h>

namespace Vantrel::Platform {

void PressAndReleaseKey(std::uint16_t virtualKey) {
    const auto scanCode = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    INPUT keys[2] = {};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = virtualKey;
        key.ki.wScan = scanCode;
        key.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    keys[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

} // namespace Vantrel::Platform
