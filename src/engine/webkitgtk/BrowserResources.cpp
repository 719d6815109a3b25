// Requests on the page scheme, answered by the WebResourceRequested handlers
// with the file:/// address they know.

#include "engine/WideString.hpp"
#include "engine/webkitgtk/Browser.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"
#include "engine/webkitgtk/WebResources.hpp"

#include <algorithm>

namespace Vantrel::Engine::WebKitGtk {

HRESULT Browser::add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                          EventRegistrationToken* token) {
    return webResourceRequested_.Add(handler, token);
}

HRESULT Browser::remove_WebResourceRequested(EventRegistrationToken token) {
    return webResourceRequested_.Remove(token);
}

HRESULT Browser::AddWebResourceRequestedFilter(const LPCWSTR uri,
                                               const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    if (uri == nullptr || context < COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL ||
        context > COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER) {
        return E_INVALIDARG;
    }
    resourceFilters_.emplace_back(FromWide(uri), context);
    return S_OK;
}

HRESULT Browser::RemoveWebResourceRequestedFilter(const LPCWSTR uri,
                                                  const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    const auto found = std::find(resourceFilters_.begin(), resourceFilters_.end(),
                                 std::make_pair(FromWide(uri), context));
    if (found == resourceFilters_.end()) {
        return E_INVALIDARG;
    }
    resourceFilters_.erase(found);
    return S_OK;
}

bool Browser::ServeSchemeRequest(WebKitURISchemeRequest* request) {
    // A fragment names a place in the document, never a resource: WebView2's
    // requests carry none, and the runtime would take it as part of the name.
    std::string address = SchemeAddress::FromEngine(webkit_uri_scheme_request_get_uri(request));
    address.erase(std::min(address.find('#'), address.size()));
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const ComPtr<WebResourceResponse> response =
        AnswerResourceRequest(address, method != nullptr ? method : "GET",
                              ReadHeaders(webkit_uri_scheme_request_get_http_headers(request)));
    if (!response) {
        return false;
    }
    response->Finish(request);
    return true;
}

ComPtr<WebResourceResponse> Browser::AnswerResourceRequest(const std::string& address,
                                                           const std::string& method,
                                                           const HeaderList& headers) {
    if (!IsOpen() || webResourceRequested_.Empty()) {
        return {};
    }
    // WebKit does not say what a request is for, so a filter of any context
    // matches by its address alone.
    const bool filtered =
        std::any_of(resourceFilters_.begin(), resourceFilters_.end(), [&](const auto& filter) {
            return SchemeAddress::MatchesFilter(filter.first, address);
        });
    if (!filtered) {
        return {};
    }
    const ComPtr<Browser> keepAlive(this);
    auto args = MakeComObject<WebResourceRequestedArgs, WebResourceRequestedArgs>();
    args->request = MakeComObject<WebResourceRequest, WebResourceRequest>();
    args->request->uri = address;
    args->request->method = method;
    args->request->headers = headers;
    webResourceRequested_.Raise(
        AsWebView(), static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args.Get()));
    if (!args->response) {
        return {};
    }
    if (auto* ours = dynamic_cast<WebResourceResponse*>(args->response.Get()); ours != nullptr) {
        return ComPtr<WebResourceResponse>(ours);
    }
    // A response made elsewhere: what its interface tells, without headers.
    ComPtr<IStream> content;
    args->response->get_Content(content.Put());
    int status = 200;
    args->response->get_StatusCode(&status);
    LPWSTR reason = nullptr;
    args->response->get_ReasonPhrase(&reason);
    return MakeComObject<WebResourceResponse, WebResourceResponse>(
        content.Get(), status, TakeEngineString(reason), std::string());
}

} // namespace Vantrel::Engine::WebKitGtk
