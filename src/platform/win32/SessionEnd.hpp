#pragma once

#include "platform/SystemPower.hpp"

#include <windows.h>

#include <memory>

namespace Vantrel::Platform::Win32 {

// ExitWindowsEx's shape: the one call that ends the session, replaced in
// tests by one that records.
using ExitWindowsFunction = BOOL(WINAPI*)(UINT flags, DWORD reason);

// EWX_LOGOFF, EWX_REBOOT or EWX_SHUTDOWN, each with EWX_FORCE.
UINT ExitWindowsFlags(SessionEnd how);

// Enables the process's shutdown privilege, then asks `exitWindows`.
std::unique_ptr<SystemPower> CreateSystemPower(ExitWindowsFunction exitWindows);

} // namespace Vantrel::Platform::Win32
