#pragma once

#include "engine/ComObject.hpp"

namespace Vantrel::Engine::WebKitGtk {

// The environment the loader function hands out: it makes browsers inside
// a parent container and responses for the page scheme.
class Environment final : public ComObject<ICoreWebView2Environment> {
  public:
    // The parent is a GtkContainer; the completion runs later on the UI
    // thread with the controller or the reason there is none.
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
        IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
        ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) override;
    HRESULT STDMETHODCALLTYPE
    add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                   EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_NewBrowserVersionAvailable(EventRegistrationToken token) override;
};

// What CreateCoreWebView2Environment does: the environment is made on the
// UI thread (where GTK and WebKit live) and handed to `handler` there.
HRESULT CreateEnvironment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

} // namespace Vantrel::Engine::WebKitGtk
