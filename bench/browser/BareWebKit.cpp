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
//   vtl_bare_webkit URL
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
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
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_main();
    return 0;
}
