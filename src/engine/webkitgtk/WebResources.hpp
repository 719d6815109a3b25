#pragma once

#include "engine/ComObject.hpp"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Engine::WebKitGtk {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A request's headers, read only: names match whatever their case, and a
// header sent more than once reads as its values joined by ", ".
class HttpRequestHeaders final : public ComObject<ICoreWebView2HttpRequestHeaders> {
  public:
    explicit HttpRequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}

    HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) override;
    HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
    HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) override;

  private:
    HeaderList headers_;
};

// A request on the page scheme as the handlers see it: its address is the
// file:/// one.
class WebResourceRequest final : public ComObject<ICoreWebView2WebResourceRequest> {
  public:
    std::string uri;
    std::string method = "GET";
    HeaderList headers;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Content(IStream** value) override;
    HRESULT STDMETHODCALLTYPE put_Content(IStream* value) override;
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** value) override;
};

// What CreateWebResourceResponse makes: content, status, reason and the
// header lines ("Name: value", separated by line breaks).
class WebResourceResponse final : public ComObject<ICoreWebView2WebResourceResponse> {
  public:
    WebResourceResponse(IStream* content, int statusCode, std::string reasonPhrase,
                        std::string headers);

    HRESULT STDMETHODCALLTYPE get_Content(IStream** value) override;
    HRESULT STDMETHODCALLTYPE put_Content(IStream* value) override;
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** value) override;
    HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) override;
    HRESULT STDMETHODCALLTYPE put_StatusCode(int value) override;
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR value) override;

    // Answers `request` with this response: the whole content, the status and
    // every header, Content-Type also as the response's type.
    void Finish(WebKitURISchemeRequest* request) const;

    const ComPtr<IStream>& Content() const { return content_; }
    // Moves the content to its start, wherever the handler left it, and
    // says its size; nullopt when there is none or it cannot tell.
    std::optional<std::uint64_t> RewoundContentSize() const;
    int StatusCode() const { return statusCode_; }
    const std::string& ReasonPhrase() const { return reasonPhrase_; }
    const HeaderList& Headers() const { return headers_; }

  private:
    ComPtr<IStream> content_;
    int statusCode_;
    std::string reasonPhrase_;
    HeaderList headers_;
};

class WebResourceRequestedArgs final
    : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
  public:
    ComPtr<WebResourceRequest> request;
    ComPtr<ICoreWebView2WebResourceResponse> response;
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** value) override;
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** value) override;
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
    // WebKit does not say what a request is for.
    HRESULT STDMETHODCALLTYPE
    get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) override;
};

// Splits header lines into names and values; lines without a colon are
// skipped.
HeaderList ParseHeaderLines(const std::string& headers);

// The headers of a request as they were sent, in order.
HeaderList ReadHeaders(SoupMessageHeaders* headers);

} // namespace Vantrel::Engine::WebKitGtk
