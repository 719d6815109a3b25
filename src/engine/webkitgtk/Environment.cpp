/*
 * Hands out the engine's environment and, through it, controllers for browsers inside a GTK
 * container. Both creation calls check their arguments at once, then post the real work to the UI
 * thread; their S_OK only says that the work was queued, and the outcome goes to the completion
 * handler. The posted step holds the handler in a ComPtr, so it stays alive until then. Responses
 * and the version text are returned directly, with no posting.
 */
#include "engine/webkitgtk/Environment.hpp"

#include "engine/WideString.hpp"
#include "engine/webkitgtk/Browser.hpp"
#include "engine/webkitgtk/EngineContext.hpp"
#include "engine/webkitgtk/EventArgs.hpp"
#include "engine/webkitgtk/WebResources.hpp"
#include "platform/UiThread.hpp"

#include <gtk/gtk.h>

namespace Vantrel::Engine::WebKitGtk {

HRESULT CreateEnvironment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    if (handler == nullptr) {
        return E_POINTER;
    }
    ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> completion(handler);
    // Read now: the caller may change its environment once this returns.
    EngineContext::Switches();
    Platform::UiThread::Post([completion] {
        if (!gtk_init_check(nullptr, nullptr)) {
            completion->Invoke(E_FAIL, nullptr);
            return;
        }
        // The result is dropped: this creates the shared context on the UI thread, after GTK is
        // initialised and before the handler can ask for a browser.
        EngineContext::Shared();
        const ComPtr<ICoreWebView2Environment> environment =
            MakeComObject<ICoreWebView2Environment, Environment>();
        completion->Invoke(S_OK, environment.Get());
    });
    return S_OK;
}

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    if (handler == nullptr) {
        return E_POINTER;
    }
    auto* parent = reinterpret_cast<GtkWidget*>(parentWindow);
    // The HWND carries a widget pointer here. The type check reads the object behind it, so a
    // non-null value has to point to a live GObject.
    if (parent == nullptr || !GTK_IS_CONTAINER(parent)) {
        return E_INVALIDARG;
    }
    // The parent may be destroyed before the posted step runs.
    auto parentReference = std::make_shared<GObjectPtr<GtkWidget>>(ShareObject(parent));
    ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> completion(handler);
    Platform::UiThread::Post([parentReference, completion] {
        GtkWidget* container = parentReference->get();
        if (gtk_widget_in_destruction(container)) {
            completion->Invoke(E_ABORT, nullptr);
            return;
        }
        ComPtr<Browser> browser;
        const HRESULT result = Browser::Create(container, browser);
        // `browser` is only used after success; on failure the handler gets the error code with a
        // null controller.
        completion->Invoke(result, SUCCEEDED(result) ? browser->AsController() : nullptr);
    });
    return S_OK;
}

// Only `response` is checked here. Detach passes the new object's reference to the caller, who has
// to release it.
HRESULT Environment::CreateWebResourceResponse(IStream* content, int statusCode,
                                               LPCWSTR reasonPhrase, LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
    if (response == nullptr) {
        return E_POINTER;
    }
    *response = MakeComObject<ICoreWebView2WebResourceResponse, WebResourceResponse>(
                    content, statusCode, FromWide(reasonPhrase), FromWide(headers))
                    .Detach();
    return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* versionInfo) {
    return ReturnString(EngineContext::VersionText(), versionInfo);
}

// Refuses the registration and leaves the token unwritten, so there is nothing to remove later.
HRESULT
Environment::add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                            EventRegistrationToken*) {
    return E_NOTIMPL;
}

HRESULT Environment::remove_NewBrowserVersionAvailable(EventRegistrationToken) {
    return E_NOTIMPL;
}

} // namespace Vantrel::Engine::WebKitGtk
