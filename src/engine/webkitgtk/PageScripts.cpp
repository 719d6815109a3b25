#include "engine/webkitgtk/PageScripts.hpp"

#include <glib.h>
#include <nlohmann/json.hpp>

namespace Vantrel::Engine::WebKitGtk::PageScripts {

namespace {

// A JavaScript string literal (JSON's is one), ASCII only so that no line
// separator can end it early.
std::string StringLiteral(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

void ReplaceAll(std::string& text, std::string_view marker, std::string_view value) {
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

constexpr std::string_view ObjectScriptTemplate = R"JS((function () {
    'use strict';
    const handlers = window.webkit && window.webkit.messageHandlers;
    const handler = handlers && handlers[HANDLER_NAME];
    if (!handler) {
        return;
    }
    const target = new EventTarget();
    const webview = Object.freeze({
        postMessage(message) {
            handler.postMessage(JSON.stringify(message === undefined ? null : message));
        },
        addEventListener(type, listener, options) {
            target.addEventListener(type, listener, options);
        },
        removeEventListener(type, listener, options) {
            target.removeEventListener(type, listener, options);
        },
    });
    if (typeof window.chrome !== 'object' || window.chrome === null) {
        window.chrome = {};
    }
    window.chrome.webview = webview;
    Object.defineProperty(window, DISPATCHER_NAME, {
        value: function (text) {
            target.dispatchEvent(new MessageEvent('message', { data: JSON.parse(text) }));
        },
    });
})();
)JS";

} // namespace

std::string MakeSecretName() {
    gchar* uuid = g_uuid_string_random();
    std::string name = "vtl";
    for (const char* c = uuid; *c != 0; ++c) {
        if (*c != '-') {
            name.push_back(*c);
        }
    }
    g_free(uuid);
    return name;
}

std::string WebViewObjectScript(std::string_view handlerName, std::string_view dispatcherName) {
    std::string script(ObjectScriptTemplate);
    ReplaceAll(script, "HANDLER_NAME", StringLiteral(handlerName));
    ReplaceAll(script, "DISPATCHER_NAME", StringLiteral(dispatcherName));
    return script;
}

std::string DispatchMessageScript(std::string_view dispatcherName, std::string_view json) {
    return "(function () { const dispatch = window[" + StringLiteral(dispatcherName) +
           "]; if (typeof dispatch === 'function') { dispatch(" + StringLiteral(json) +
           "); } })();";
}

} // namespace Vantrel::Engine::WebKitGtk::PageScripts
