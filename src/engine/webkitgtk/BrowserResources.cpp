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
    if (!IsOpen() || webResourceRequested_.Empty()) {
        return false;
    }
    // A fragment names a place in the document, never a resource: WebView2's
    // requests carry none, and the runtime would take it as part of the name.
    std::string address = SchemeAddress::FromEngine(webkit_uri_scheme_request_get_uri(request));
    address.erase(std::min(address.find('#'), address.size()));
    // WebKit does not say what a request is for, so a filter of any context
    // matches by its address alone.
    const bool filtered =
        std::any_of(resourceFilters_.begin(), resourceFilters_.end(), [&](const auto& filter) {
            return SchemeAddress::MatchesFilter(filter.first, address);
        });
    if (!filtered) {
        return false;
    }
    const ComPtr<Browser> keepAlive(this);
    auto args = MakeComObject<WebResourceRequestedArgs, WebResourceRequestedArgs>();
    args->request = MakeComObject<WebResourceRequest, WebResourceRequest>();
    args->request->uri = address;
    if (const char* method = webkit_uri_scheme_request_get_http_method(request);
        method != nullptr) {
        args->request->method = method;
    }
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
        headers != nullptr) {
        soup_message_headers_foreach(
            headers,
            +[](const char* name, const char* value, gpointer list) {
                static_cast<HeaderList*>(list)->emplace_back(name, value);
            },
            &args->request->headers);
    }
    webResourceRequested_.Raise(
        AsWebView(), static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args.Get()));
    if (!args->response) {
        return false;
    }
    if (auto* ours = dynamic_cast<WebResourceResponse*>(args->response.Get()); ours != nullptr) {
        ours->Finish(request);
        return true;
    }
    // A response made elsewhere: what its interface tells, without headers.
    ComPtr<IStream> content;
    args->response->get_Content(content.Put());
    int status = 200;
    args->response->get_StatusCode(&status);
    LPWSTR reason = nullptr;
    args->response->get_ReasonPhrase(&reason);
    MakeComObject<WebResourceResponse, WebResourceResponse>(content.Get(), status,
                                                            TakeEngineString(reason), std::string())
        ->Finish(request);
    return true;
}

} // namespace Vantrel::Engine::WebKitGtk
