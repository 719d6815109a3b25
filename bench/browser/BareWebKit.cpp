// The bare engine the browser figures are compared with: a GTK window whose
// whole client area is a WebKitWebView loading a page from disk, nothing
// else. It prints every document title to stdout and quits once a title
// starts with "DONE". Pages reach it through two script message handlers
// that answer each message at once with a script evaluation in the page:
// "echo" calls window.__echoReply(message) with the message as it came
// (the floor the benchmark first had), and "echoJson" reads a call as the
// runtime's are written, {id, uuid, data}, from its JSON text and calls
// window.__echoJsonReply({"uuid": ..., "success": true, "result": true}),
// the answer the runtime sends: the raw round trip a bridge call is
// measured against.
// With --bridge-world the JSON echo takes the runtime's way instead: the
// page posts to window.chrome.webview, whose posts of one task are handed
// over together as a CustomEvent's detail to a script in an isolated world,
// where the "bridge" handler is registered; the answers of one message
// leave in one evaluation in the page's world that raises a `message` event
// for each: the runtime's hops through the engine, without its dispatch.
//   vtl_bare_webkit [--bridge-world] URL
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* BridgeWorld = "bare-bridge";

// The runtime's page object and bridge half, cut down to what a call uses.
constexpr const char* PageObjectScript = R"JS((function () {
    'use strict';
    const target = new EventTarget();
    const waiting = [];
    function sendWaiting() {
        const texts = JSON.stringify(waiting);
        waiting.length = 0;
        document.documentElement.dispatchEvent(new CustomEvent('bare-post', { detail: texts }));
    }
    window.chrome = {
        webview: {
            postMessage(message) {
                if (waiting.length === 0) {
                    queueMicrotask(sendWaiting);
                }
                waiting.push(JSON.stringify(message));
            },
            addEventListener(type, listener) {
                target.addEventListener(type, listener);
            },
        },
    };
    window.__bareDispatch = function (values) {
        for (let i = 0; i < values.length; i++) {
            target.dispatchEvent(new MessageEvent('message', { data: values[i] }));
        }
    };
})();
)JS";

constexpr const char* BridgeScript = R"JS((function () {
    'use strict';
    const handler = window.webkit.messageHandlers.bridge;
    document.addEventListener('bare-post', function (event) {
        handler.postMessage(JSON.stringify({ source: document.URL, messages: event.detail }));
    }, true);
})();
)JS";

void OnTitle(WebKitWebView* view, GParamSpec*, gpointer) {
    const char* title = webkit_web_view_get_title(view);
    if (title == nullptr) {
        return;
    }
    std::printf("%s\n", title);
    std::fflush(stdout);
    if (std::strncmp(title, "DONE", 4) == 0) {
        gtk_main_quit();
    }
}

void OnEcho(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    char* json = jsc_value_to_json(value, 0);
    const std::string script =
        std::string("window.__echoReply(") + (json != nullptr ? json : "null") + ");";
    g_free(json);
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void OnEchoJson(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    const nlohmann::json call = nlohmann::json::parse(text != nullptr ? text : "", nullptr, false);
    g_free(text);
    if (!call.is_object() || !call.contains("uuid") || !call["uuid"].is_string()) {
        return;
    }
    const nlohmann::json answer = {{"uuid", call["uuid"]}, {"success", true}, {"result", true}};
    const std::string script = "window.__echoJsonReply(" + answer.dump() + ");";
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// Reads a hand-over as the engine does, {source, messages} with the calls'
// JSON texts in a JSON array, and answers each call that has a uuid.
void OnBridge(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    const nlohmann::json handOver =
        nlohmann::json::parse(text != nullptr ? text : "", nullptr, false);
    g_free(text);
    if (!handOver.is_object() || !handOver.contains("messages") ||
        !handOver["messages"].is_string()) {
        return;
    }
    const nlohmann::json texts =
        nlohmann::json::parse(handOver["messages"].get<std::string>(), nullptr, false);
    if (!texts.is_array()) {
        return;
    }
    std::string script = "typeof __bareDispatch === 'function' && __bareDispatch([";
    bool first = true;
    for (const nlohmann::json& callText : texts) {
        const nlohmann::json call =
            callText.is_string()
                ? nlohmann::json::parse(callText.get<std::string>(), nullptr, false)
                : nlohmann::json();
        if (!call.is_object() || !call.contains("uuid") || !call["uuid"].is_string()) {
            continue;
        }
        const nlohmann::json answer = {{"uuid", call["uuid"]}, {"success", true}, {"result", true}};
        script += (first ? "" : ",") + answer.dump();
        first = false;
    }
    script += "]);";
    if (!first) {
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }
}

void AddBridgeWorld(WebKitUserContentManager* content, GtkWidget* view) {
    g_signal_connect(content, "script-message-received::bridge", G_CALLBACK(OnBridge), view);
    webkit_user_content_manager_register_script_message_handler_in_world(content, "bridge",
                                                                         BridgeWorld);
    WebKitUserScript* scripts[] = {
        webkit_user_script_new(PageObjectScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
        webkit_user_script_new_for_world(BridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, BridgeWorld,
                                         nullptr, nullptr)};
    for (WebKitUserScript* script : scripts) {
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool bridgeWorld = argc == 3 && std::strcmp(argv[1], "--bridge-world") == 0;
    if (argc != 2 && !bridgeWorld) {
        std::fprintf(stderr, "usage: %s [--bridge-world] URL\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    g_signal_connect(content, "script-message-received::echo", G_CALLBACK(OnEcho), view);
    webkit_user_content_manager_register_script_message_handler(content, "echo");
    g_signal_connect(content, "script-message-received::echoJson", G_CALLBACK(OnEchoJson), view);
    webkit_user_content_manager_register_script_message_handler(content, "echoJson");
    if (bridgeWorld) {
        AddBridgeWorld(content, view);
    }
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
    gtk_main();
    return 0;
}
