#pragma once

#include "platform/Target.hpp"

#include <string_view>

// The fixed entries of a packaged application's archive.
namespace Vantrel::Archive {

inline constexpr std::string_view SettingsEntryName = "vtl.ini";
inline constexpr std::string_view WebViewScriptEntryName = "vtl-webviewjs";
inline constexpr std::string_view InstallerEntryName = "WebView2Installer.exe";
// The application's icon, which a Linux runtime gives its windows (Windows
// runtimes carry it as their own resource instead).
inline constexpr std::string_view IconEntryName = "vtl-icon.ico";

inline constexpr std::string_view Win64LoaderEntryName = "WebView2LoaderWin64.dll";
inline constexpr std::string_view Win32LoaderEntryName = "WebView2LoaderWin32.dll";
// Our engine library over WebKitGTK, which stands in for the loader on
// Linux. The ABI version in the name keeps a stale copy in a data folder
// from ever being loaded by a newer runtime.
inline constexpr std::string_view LinuxEngineLibraryEntryName = "libvantrel-engine.so.1";

// Which runtime an executable is, and so which loader library its archive
// must carry.
enum class RuntimeTarget { Win32, Win64, Linux };

constexpr std::string_view LoaderEntryName(RuntimeTarget target) {
    switch (target) {
    case RuntimeTarget::Win32:
        return Win32LoaderEntryName;
    case RuntimeTarget::Win64:
        return Win64LoaderEntryName;
    case RuntimeTarget::Linux:
        return LinuxEngineLibraryEntryName;
    }
    return {};
}

inline constexpr RuntimeTarget CurrentRuntimeTarget = !Platform::IsWindows ? RuntimeTarget::Linux
                                                      : sizeof(void*) == 8 ? RuntimeTarget::Win64
                                                                           : RuntimeTarget::Win32;

} // namespace Vantrel::Archive
