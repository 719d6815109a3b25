#include "engine/webkitgtk/EngineContext.hpp"

#include "engine/webkitgtk/Browser.hpp"
#include "engine/webkitgtk/Downloads.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::Engine::WebKitGtk::EngineContext {

namespace {

// WebKit marks the requests of the documents it navigates to, top and
// frames, with this header; it names no frame or purpose otherwise.
bool IsNavigationRequest(WebKitURISchemeRequest* request) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    return headers != nullptr &&
           soup_message_headers_get_one(headers, "Upgrade-Insecure-Requests") != nullptr;
}

// What a web server does for a file it lacks: a subresource gets 404 with
// no content, so fetch() resolves with ok false and scripts that probe for
// optional files go on. A document keeps the failed load, for which WebKit
// shows its error page; a 404 would show an empty one.
void FinishUnanswered(WebKitURISchemeRequest* request) {
    if (IsNavigationRequest(request)) {
        const Platform::Gtk::GErrorPtr error(
            g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s", "no answer for this address"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    const GObjectPtr<GInputStream> empty(g_memory_input_stream_new());
    const GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(empty.get(), 0));
    webkit_uri_scheme_response_set_status(response.get(), 404, "Not Found");
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void ServeSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
    Browser* browser = Browser::FromWebView(webkit_uri_scheme_request_get_web_view(request));
    if (browser == nullptr || !browser->ServeSchemeRequest(request)) {
        FinishUnanswered(request);
    }
}

WebKitWebContext* CreateContext() {
    GObjectPtr<WebKitWebsiteDataManager> dataManager;
    if (const char* folder = std::getenv("WEBVIEW2_USER_DATA_FOLDER");
        folder != nullptr && *folder != 0) {
        const Platform::Gtk::GlibString data(g_build_filename(folder, "WebKit", "data", nullptr));
        const Platform::Gtk::GlibString cache(g_build_filename(folder, "WebKit", "cache", nullptr));
        dataManager.reset(webkit_website_data_manager_new(
            "base-data-directory", data.get(), "base-cache-directory", cache.get(), nullptr));
    }
    WebKitWebContext* context =
        dataManager ? webkit_web_context_new_with_website_data_manager(dataManager.get())
                    : webkit_web_context_new();
    const std::string scheme(SchemeAddress::Scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), ServeSchemeRequest, nullptr,
                                           nullptr);
    // Secure and CORS-enabled give the pages fetch, modules and storage on
    // one origin; "local" would make every address its own origin.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    // Only pages of the scheme itself may show, frame or include what it
    // serves: a page of another origin can neither run the app's scripts
    // nor learn through a load or error event which files exist.
    webkit_security_manager_register_uri_scheme_as_display_isolated(security, scheme.c_str());
    Downloads::Watch(context);
    return context;
}

} // namespace

BrowserSwitches ReadBrowserSwitches(std::string_view arguments) {
    BrowserSwitches switches;
    std::size_t position = 0;
    while (position < arguments.size()) {
        const std::size_t start = arguments.find_first_not_of(" \t", position);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(arguments.find_first_of(" \t", start), arguments.size());
        const std::string_view word = arguments.substr(start, end - start);
        if (word == "--disable-web-security") {
            switches.disableWebSecurity = true;
        } else if (word == "--autoplay-policy=no-user-gesture-required") {
            switches.autoplayWithoutGesture = true;
        }
        position = end;
    }
    return switches;
}

const BrowserSwitches& Switches() {
    static const BrowserSwitches switches = [] {
        const char* arguments = std::getenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
        return ReadBrowserSwitches(arguments != nullptr ? arguments : "");
    }();
    return switches;
}

WebKitWebContext* Shared() {
    static WebKitWebContext* const context = CreateContext();
    return context;
}

std::string VersionText() {
    return std::to_string(webkit_get_major_version()) + "." +
           std::to_string(webkit_get_minor_version()) + "." +
           std::to_string(webkit_get_micro_version());
}

} // namespace Vantrel::Engine::WebKitGtk::EngineContext
