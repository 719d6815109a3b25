#include "engine/webkitgtk/EngineContext.hpp"

#include "engine/webkitgtk/Browser.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"

#include <cstdlib>

namespace Vantrel::Engine::WebKitGtk::EngineContext {

namespace {

void ServeSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
    Browser* browser = Browser::FromWebView(webkit_uri_scheme_request_get_web_view(request));
    if (browser == nullptr || !browser->ServeSchemeRequest(request)) {
        const Platform::Gtk::GErrorPtr error(
            g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s", "no answer for this address"));
        webkit_uri_scheme_request_finish_error(request, error.get());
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
    return context;
}

} // namespace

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
