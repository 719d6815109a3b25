/*
 * Registers window classes under the process's executable and computes the outer rectangle of a
 * centred window.
 */
#include "platform/win32/WindowClass.hpp"

namespace Vantrel::Platform::Win32 {

bool RegisterWindowClassOnce(WNDCLASSEXW windowClass) {
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof existing;
    // A class already registered under this name counts as success, even if its other fields
    // differ from those passed in.
    if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing)) {
        return true;
    }
    return RegisterClassExW(&windowClass) != 0;
}

RECT CenteredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle) {
    // Adding the borders can move left and top below zero, so the outer size is taken as a
    // difference.
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    RECT workArea = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // With a work area from 0 to 1920 and a width of 800, left is 560.
    const int left = workArea.left + (workArea.right - workArea.left - width) / 2;
    const int top = workArea.top + (workArea.bottom - workArea.top - height) / 2;
    return {left, top, left + width, top + height};
}

} // namespace Vantrel::Platform::Win32
