// The fake environment: controllers and web resource responses.

#include "engine/fake/FakeCalls.hpp"
#include "platform/UiThread.hpp"

namespace Vantrel::Engine::Fake {

// Queues requests for controllers and builds web resource responses, while FakeEngine supplies the
// scripted values. A controller request waits in held_ until CompleteControllerCreation empties
// it, either from a posted task or when the test asks.
HRESULT FakeEnvironment::CreateCoreWebView2Controller(
    HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    VTL_ENTER("ICoreWebView2Environment::CreateCoreWebView2Controller", "");
    if (handler == nullptr) {
        return E_POINTER;
    }
    // Queued even when nothing is held back, since the completion takes its work from held_ alone;
    // one run may thus serve several requests.
    held_.emplace_back(parentWindow,
                       ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(handler));
    if (!Engine().holdControllerCompletion) {
        // The real engine answers from the caller's message loop, never
        // inside this call.
        Platform::UiThread::Initialize();
        // The captured pointer keeps this environment alive until the task has run, even if Reset
        // drops the engine's own reference first.
        ComPtr<ICoreWebView2Environment> self(this);
        Platform::UiThread::Post([self] { Engine().CompleteControllerCreation(); });
    }
    return S_OK;
}

HRESULT FakeEnvironment::CreateWebResourceResponse(IStream* content, int statusCode,
                                                   LPCWSTR reasonPhrase, LPCWSTR headers,
                                                   ICoreWebView2WebResourceResponse** response) {
    VTL_ENTER("ICoreWebView2Environment::CreateWebResourceResponse", FromWide(headers));
    if (response == nullptr) {
        return E_POINTER;
    }
    // Built as the fake type so its fields can be filled, then handed over with Detach, which
    // passes the reference to the caller without releasing it.
    auto created = MakeComObject<FakeWebResourceResponse, FakeWebResourceResponse>();
    created->content = ComPtr<IStream>(content);
    created->statusCode = statusCode;
    created->reasonPhrase = FromWide(reasonPhrase);
    created->headers = FromWide(headers);
    *response = created.Detach();
    return S_OK;
}

HRESULT FakeEnvironment::get_BrowserVersionString(LPWSTR* versionInfo) {
    VTL_ENTER("ICoreWebView2Environment::get_BrowserVersionString", "");
    return AnswerString(versionInfo, Engine().browserVersion);
}

HRESULT FakeEnvironment::add_NewBrowserVersionAvailable(
    ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken* token) {
    VTL_ENTER("ICoreWebView2Environment::add_NewBrowserVersionAvailable", "");
    // The fixed token 1 satisfies the caller; the handler is not kept, so it is never invoked.
    return Answer(token, EventRegistrationToken{1});
}

HRESULT FakeEnvironment::remove_NewBrowserVersionAvailable(EventRegistrationToken) {
    VTL_ENTER("ICoreWebView2Environment::remove_NewBrowserVersionAvailable", "");
    return S_OK;
}

} // namespace Vantrel::Engine::Fake
