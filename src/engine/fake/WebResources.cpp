// Web resource requests of the fake web view: its filters, the requests it
// raises and the request and response objects.

#include "engine/fake/FakeCalls.hpp"
#include "shared/Unicode.hpp"

#include <algorithm>

namespace Vantrel::Engine::Fake {

// Keeps the web view's resource filters and plays a resource request against them.
// RaiseWebResourceRequested builds the arguments with a request and its headers, raises the event
// if a filter matches, and gives the arguments back. In between, a handler reads the request
// through them and puts its response there, where the caller then finds it. Calls that need more
// than this, such as deferrals and header iterators, answer E_NOTIMPL.
HRESULT
FakeWebView::AddWebResourceRequestedFilter(const LPCWSTR uri,
                                           const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    const std::string pattern = FromWide(uri);
    VTL_ENTER_OPEN("ICoreWebView2::AddWebResourceRequestedFilter", pattern);
    // Duplicates are kept: a pair added twice has to be removed twice.
    resourceFilters.emplace_back(pattern, context);
    return S_OK;
}

HRESULT
FakeWebView::RemoveWebResourceRequestedFilter(const LPCWSTR uri,
                                              const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    const std::string pattern = FromWide(uri);
    VTL_ENTER_OPEN("ICoreWebView2::RemoveWebResourceRequestedFilter", pattern);
    // Address and context must both equal those of the filter when it was added. Only the first
    // such entry goes, and a pair that was never added is an error.
    const auto found =
        std::find(resourceFilters.begin(), resourceFilters.end(), std::make_pair(pattern, context));
    if (found == resourceFilters.end()) {
        return E_INVALIDARG;
    }
    resourceFilters.erase(found);
    return S_OK;
}

bool FakeWebView::MatchesFilter(const std::string& uri) const {
    // Filters are "*" or a prefix ending in "*", or an exact address.
    return std::any_of(resourceFilters.begin(), resourceFilters.end(), [&](const auto& filter) {
        const std::string& pattern = filter.first;
        if (!pattern.empty() && pattern.back() == '*') {
            return uri.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
        }
        return uri == pattern;
    });
}

ComPtr<FakeWebResourceRequestedArgs> FakeWebView::RaiseWebResourceRequested(
    const std::string& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, const std::string& range) {
    auto args = MakeComObject<FakeWebResourceRequestedArgs, FakeWebResourceRequestedArgs>();
    args->request = MakeComObject<FakeWebResourceRequest, FakeWebResourceRequest>();
    args->request->uri = uri;
    args->request->headers = MakeComObject<FakeHttpRequestHeaders, FakeHttpRequestHeaders>();
    // Without a range the header is left out altogether, so GetHeader reports it as not found
    // instead of answering an empty value.
    if (!range.empty()) {
        args->request->headers->headers.emplace_back("Range", range);
    }
    args->context = context;
    // Chromium refuses fetch() of a file: address before any handler is
    // asked ("URL scheme file is not supported").
    args->refused = context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH &&
                    Shared::Unicode::AsciiStartsWithIgnoringCase(uri, "file:");
    // A refused request reaches no handler even when a filter matches it, so its response stays
    // unset.
    if (!args->refused && MatchesFilter(uri)) {
        webResourceRequested.Raise(
            static_cast<ICoreWebView2*>(this),
            static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args.Get()));
    }
    // The arguments come back whether or not the event was raised; refused and response tell the
    // caller what became of the request.
    return args;
}

HRESULT FakeWebResourceRequest::get_Uri(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2WebResourceRequest::get_Uri", "");
    return AnswerString(value, uri);
}
HRESULT FakeWebResourceRequest::put_Uri(LPCWSTR value) {
    uri = FromWide(value);
    return S_OK;
}
HRESULT FakeWebResourceRequest::get_Method(LPWSTR* value) {
    return AnswerString(value, method);
}
HRESULT FakeWebResourceRequest::put_Method(LPCWSTR value) {
    method = FromWide(value);
    return S_OK;
}
// Requests carry no body, so the stream is null. The cast gives Answer the pointer type it has to
// store.
HRESULT FakeWebResourceRequest::get_Content(IStream** value) {
    return Answer(value, static_cast<IStream*>(nullptr));
}
HRESULT FakeWebResourceRequest::put_Content(IStream*) {
    return E_NOTIMPL;
}
HRESULT FakeWebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders** value) {
    VTL_ENTER("ICoreWebView2WebResourceRequest::get_Headers", "");
    if (value == nullptr) {
        return E_POINTER;
    }
    // The temporary ComPtr turns the concrete headers type into the interface the caller asked
    // for; CopyTo then hands out a reference the caller has to release.
    return ComPtr<ICoreWebView2HttpRequestHeaders>(headers).CopyTo(value);
}

// Compares names without regard to ASCII case, so "range" finds "Range", and returns the first
// match. A null name is looked up as an empty one. The pointer leads into the headers vector and
// is good only until that vector changes.
const std::pair<std::string, std::string>* FakeHttpRequestHeaders::Find(LPCWSTR name) const {
    const std::string wanted = name != nullptr ? FromWide(name) : std::string();
    for (const auto& header : headers) {
        if (Shared::Unicode::AsciiEqualIgnoringCase(header.first, wanted)) {
            return &header;
        }
    }
    return nullptr;
}
HRESULT FakeHttpRequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
    VTL_ENTER("ICoreWebView2HttpRequestHeaders::GetHeader", name != nullptr ? FromWide(name) : "");
    const auto* header = Find(name);
    if (header == nullptr) {
        // What WebView2 answers for a header the request lacks
        // (HRESULT_FROM_WIN32(ERROR_NOT_FOUND)).
        return static_cast<HRESULT>(0x80070490);
    }
    return AnswerString(value, header->second);
}
HRESULT FakeHttpRequestHeaders::GetHeaders(LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**) {
    return E_NOTIMPL;
}
// A missing header is a successful FALSE here, while GetHeader fails for it.
HRESULT FakeHttpRequestHeaders::Contains(LPCWSTR name, BOOL* contains) {
    return Answer(contains, Find(name) != nullptr ? TRUE : FALSE);
}
HRESULT FakeHttpRequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
    headers.emplace_back(FromWide(name), FromWide(value));
    return S_OK;
}
HRESULT FakeHttpRequestHeaders::RemoveHeader(LPCWSTR name) {
    std::erase_if(headers, [&](const auto& header) { return &header == Find(name); });
    return S_OK;
}
HRESULT FakeHttpRequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator**) {
    return E_NOTIMPL;
}

HRESULT FakeWebResourceResponse::get_Content(IStream** value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    // This is the same stream that was put, not a copy, so its reading position is shared by
    // everyone who holds it.
    return content.CopyTo(value);
}
HRESULT FakeWebResourceResponse::put_Content(IStream* value) {
    // The ComPtr keeps the stream alive with the response and lets go of the one put before.
    content = ComPtr<IStream>(value);
    return S_OK;
}
HRESULT FakeWebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders**) {
    return E_NOTIMPL;
}
HRESULT FakeWebResourceResponse::get_StatusCode(int* value) {
    return Answer(value, statusCode);
}
HRESULT FakeWebResourceResponse::put_StatusCode(int value) {
    statusCode = value;
    return S_OK;
}
HRESULT FakeWebResourceResponse::get_ReasonPhrase(LPWSTR* value) {
    return AnswerString(value, reasonPhrase);
}
HRESULT FakeWebResourceResponse::put_ReasonPhrase(LPCWSTR value) {
    reasonPhrase = FromWide(value);
    return S_OK;
}

HRESULT FakeWebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** value) {
    VTL_ENTER("ICoreWebView2WebResourceRequestedEventArgs::get_Request", "");
    if (value == nullptr) {
        return E_POINTER;
    }
    // Each call hands out the one request object, so what a handler changes in it shows in the
    // arguments the raiser holds.
    return ComPtr<ICoreWebView2WebResourceRequest>(request).CopyTo(value);
}
HRESULT FakeWebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    return response.CopyTo(value);
}
HRESULT FakeWebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* value) {
    VTL_ENTER("ICoreWebView2WebResourceRequestedEventArgs::put_Response", "");
    // The last response put wins. It is held here so that it can still be read once the handler
    // has returned.
    response = ComPtr<ICoreWebView2WebResourceResponse>(value);
    return S_OK;
}
// With no deferral to be had, a handler has to put its response before it returns.
HRESULT FakeWebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral**) {
    return E_NOTIMPL;
}
HRESULT
FakeWebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) {
    return Answer(value, context);
}

} // namespace Vantrel::Engine::Fake
