#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

// What every web view of the process shares: one WebKit web context with the
// page scheme registered on it. It lives until the process ends, like the
// environments that hand it out.
namespace Vantrel::Engine::WebKitGtk::EngineContext {

// Creates the context on first use; UI thread only. The browser's data
// goes under WEBVIEW2_USER_DATA_FOLDER when that is set (as the loader on
// Windows does), otherwise under the XDG folders.
WebKitWebContext* Shared();

// The switches of the browser arguments (WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS,
// as the loader on Windows reads them) that WebKit has settings for, so one
// settings file behaves alike on both systems.
struct BrowserSwitches {
    bool disableWebSecurity = false;
    bool autoplayWithoutGesture = false;
};

// Reads the switches from `arguments`, a command line of browser switches.
BrowserSwitches ReadBrowserSwitches(std::string_view arguments);

// The switches the process was started with; read on first use.
const BrowserSwitches& Switches();

// WebKitGTK's own version, "2.50.6".
std::string VersionText();

} // namespace Vantrel::Engine::WebKitGtk::EngineContext
