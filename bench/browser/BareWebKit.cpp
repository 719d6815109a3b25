// The bare engine the browser figures are compared with: a GTK window whose
// whole client area is a WebKitWebView loading a page from disk, nothing
// else. It prints every document title to stdout and quits once a title
// starts with "DONE". Pages reach it through the script message handler
// "echo", which answers each message at once by calling
// window.__echoReply(message) in the page: the raw round trip that a
// bridge call is measured against.
//   vtl_bare_webkit URL
#include <gtk/gtk.h>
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
