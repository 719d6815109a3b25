#pragma once

#include <windows.h>

namespace Vantrel::Platform::Win32 {

// Registers a window class of this module once; later calls do nothing.
// Answers false when the class cannot be registered.
bool RegisterWindowClassOnce(WNDCLASSEXW windowClass);

// The outer rectangle that gives a window of these styles the client size,
// centred on the primary monitor's work area.
RECT CenteredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle);

} // namespace Vantrel::Platform::Win32
