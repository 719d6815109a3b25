#pragma once

#include <string>
#include <string_view>

// The scripts the engine itself puts into pages: `window.chrome.webview`
// over WebKit's script message handler, and the delivery of a native
// message to it.
namespace Vantrel::Engine::WebKitGtk::PageScripts {

// A fresh name no page can guess: script message handlers are visible to
// every frame of the page, so the name is what keeps foreign frames from
// posting.
std::string MakeSecretName();

// Run at document start in the top frame: defines window.chrome.webview
// with postMessage, addEventListener and removeEventListener. Messages go to
// the handler `handlerName` as JSON text; `dispatcherName` is the hidden
// function that native messages arrive through.
std::string WebViewObjectScript(std::string_view handlerName, std::string_view dispatcherName);

// Delivers `json` (valid JSON text) to the page's message listeners as the
// parsed value in the event's `data`. Harmless on a page without the object.
std::string DispatchMessageScript(std::string_view dispatcherName, std::string_view json);

} // namespace Vantrel::Engine::WebKitGtk::PageScripts
