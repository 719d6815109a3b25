#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The scripts the engine itself puts into pages: `window.chrome.webview`
// over WebKit's script message handler, and the delivery of a native
// message to it.
namespace Vantrel::Engine::WebKitGtk::PageScripts {

// A fresh name no page can guess, for the names the scripts below share;
// also a script identifier.
std::string MakeSecretName();

// The script world the bridge's half lives in. Its objects, the message
// handler among them, are out of reach of every page script, whatever frame
// it runs in; only the top frame's page object talks to it, through the
// document.
inline constexpr const char* BridgeWorld = "vantrel-bridge";

// The names a page object and its bridge half share.
struct SharedNames {
    std::string handler;    // the message handler, in the bridge world
    std::string dispatcher; // the hidden function native messages arrive through
    std::string event;      // the event a post raises on the document element
    std::string attribute;  // the attribute that carries a window.open's address meanwhile
};
SharedNames MakeSharedNames();

// Run at document start in the top frame of the app's own pages, in the
// page's world: defines window.chrome.webview with postMessage,
// addEventListener and removeEventListener, and hands the window.open of an
// app address (the page scheme's, or file:) to the bridge half instead of
// opening it. The posts of a task are handed
// to the bridge half together, through the document element, once the task
// ends: a JSON array of their JSON texts, the detail of an event on the
// document element.
std::string WebViewObjectScript(const SharedNames& names);

// Run at document start in the top frame of the app's own pages, in the
// bridge world: takes each hand-over from the document and sends it to the
// handler with the address of the document that made it, read at that
// moment: {"source": ..., "messages": <the hand-over's text>}.
std::string BridgeScript(const SharedNames& names);

// Delivers each of `jsons` (valid JSON texts) to the page's message
// listeners, in order, as the parsed value in a `message` event's `data`:
// written into the script as literals, or as texts the page parses where a
// literal would not read as JSON.parse reads it.
// `dispatcherName` is an identifier, as secret names are. Harmless on a page
// without the object.
std::string DispatchMessagesScript(std::string_view dispatcherName,
                                   std::span<const std::string> jsons);

// What the bridge half sent: the sending document's address and the JSON
// texts of its posts, in order, each still to be checked; or the address of
// one of the app's that the document's own window.open asked to open.
struct BridgeMessage {
    std::string source;
    std::vector<std::string> jsons;
    std::string opening;
};
// nullopt for text the two halves did not write.
std::optional<BridgeMessage> ReadBridgeMessage(std::string_view text);

} // namespace Vantrel::Engine::WebKitGtk::PageScripts
