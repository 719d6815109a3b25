/*
 * Carries one request on the page scheme to a handler and the handler's answer back to WebKit.
 * ReadHeaders copies the request's headers into a list, which WebResourceRequest serves through
 * HttpRequestHeaders. The handler finds the request in WebResourceRequestedArgs and puts its
 * response there. Finish then turns that response into a WebKit one and completes the scheme
 * request with it. Interface methods that have no support here return E_NOTIMPL, and those with an
 * out pointer set it to null first.
 */
#include "engine/webkitgtk/WebResources.hpp"

#include "engine/Streams.hpp"
#include "engine/WideString.hpp"
#include "engine/webkitgtk/ComInputStream.hpp"
#include "engine/webkitgtk/EventArgs.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <strings.h>

#include <algorithm>
#include <optional>

namespace Vantrel::Engine::WebKitGtk {

using Platform::Gtk::GObjectPtr;

namespace {

// What WebView2 answers for a header the request does not have: the Win32
// "element not found" error as an HRESULT.
constexpr HRESULT NotFoundResult = static_cast<HRESULT>(0x80070490);

// The carriage return is in the second set only, so a line that ended in CRLF and was split at the
// line feed loses it: ` text/html\r` has first 1 and last 9, which leaves the 9 characters of
// `text/html`.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

HeaderList ReadHeaders(SoupMessageHeaders* headers) {
    HeaderList result;
    if (headers != nullptr) {
        // The callback runs once for each header value, so a header sent twice gives two entries;
        // GetHeader joins them later. The unary plus turns the lambda into the plain function
        // pointer a C API takes, which is why the list travels as the user data and not as a
        // capture.
        soup_message_headers_foreach(
            headers,
            +[](const char* name, const char* value, gpointer list) {
                static_cast<HeaderList*>(list)->emplace_back(name, value);
            },
            &result);
    }
    return result;
}

HeaderList ParseHeaderLines(const std::string& headers) {
    HeaderList result;
    std::size_t start = 0;
    // The `<=` allows a last line without a line break, and `end + 1` then ends the loop: in `A:
    // 1\nB: 2`, 9 characters long, the lines start at 0 and 5 and the next start is 10. Empty text
    // takes one pass and adds nothing.
    while (start <= headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos) {
            end = headers.size();
        }
        const std::string line = headers.substr(start, end - start);
        // Only the first colon separates, so a value may hold colons itself, as an address does.
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = Trim(line.substr(0, colon));
            if (!name.empty()) {
                result.emplace_back(std::move(name), Trim(line.substr(colon + 1)));
            }
        }
        start = end + 1;
    }
    return result;
}

HRESULT HttpRequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
    if (name == nullptr || value == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    const std::string wanted = FromWide(name);
    // An optional tells a header that is absent from one that is present with an empty value: the
    // first gives NotFoundResult, the second an empty string.
    std::optional<std::string> joined;
    for (const auto& [headerName, headerValue] : headers_) {
        if (strcasecmp(headerName.c_str(), wanted.c_str()) == 0) {
            joined = joined ? *joined + ", " + headerValue : headerValue;
        }
    }
    if (!joined) {
        return NotFoundResult;
    }
    return ReturnString(*joined, value);
}
HRESULT HttpRequestHeaders::GetHeaders(LPCWSTR,
                                       ICoreWebView2HttpHeadersCollectionIterator** value) {
    // Cleared even though the call fails, so a caller that releases whatever it got back does not
    // act on a stale pointer.
    if (value != nullptr) {
        *value = nullptr;
    }
    return E_NOTIMPL;
}
HRESULT HttpRequestHeaders::Contains(LPCWSTR name, BOOL* contains) {
    if (name == nullptr || contains == nullptr) {
        return E_POINTER;
    }
    const std::string wanted = FromWide(name);
    *contains = std::any_of(headers_.begin(), headers_.end(), [&](const auto& header) {
        return strcasecmp(header.first.c_str(), wanted.c_str()) == 0;
    });
    return S_OK;
}
HRESULT HttpRequestHeaders::SetHeader(LPCWSTR, LPCWSTR) {
    return E_NOTIMPL;
}
HRESULT HttpRequestHeaders::RemoveHeader(LPCWSTR) {
    return E_NOTIMPL;
}
HRESULT HttpRequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) {
    if (value != nullptr) {
        *value = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT WebResourceRequest::get_Uri(LPWSTR* value) {
    return ReturnString(uri, value);
}
HRESULT WebResourceRequest::put_Uri(LPCWSTR) {
    return E_NOTIMPL;
}
HRESULT WebResourceRequest::get_Method(LPWSTR* value) {
    return ReturnString(method, value);
}
HRESULT WebResourceRequest::put_Method(LPCWSTR) {
    return E_NOTIMPL;
}
HRESULT WebResourceRequest::get_Content(IStream** value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    return E_NOTIMPL;
}
HRESULT WebResourceRequest::put_Content(IStream*) {
    return E_NOTIMPL;
}
HRESULT WebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders** value) {
    if (value == nullptr) {
        // Each call makes a new object with its own copy of the list, and Detach passes the
        // reference to the caller.
        return E_POINTER;
    }
    *value = MakeComObject<ICoreWebView2HttpRequestHeaders, HttpRequestHeaders>(headers).Detach();
    return S_OK;
}

WebResourceResponse::WebResourceResponse(IStream* content, int statusCode, std::string reasonPhrase,
                                         std::string headers)
    : content_(content), statusCode_(statusCode), reasonPhrase_(std::move(reasonPhrase)),
      headers_(ParseHeaderLines(headers)) {}

HRESULT WebResourceResponse::get_Content(IStream** value) {
    return content_.CopyTo(value);
}
HRESULT WebResourceResponse::put_Content(IStream* value) {
    content_ = ComPtr<IStream>(value);
    return S_OK;
}
HRESULT WebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders** value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    return E_NOTIMPL;
}
HRESULT WebResourceResponse::get_StatusCode(int* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = statusCode_;
    return S_OK;
}
HRESULT WebResourceResponse::put_StatusCode(int value) {
    statusCode_ = value;
    return S_OK;
}
HRESULT WebResourceResponse::get_ReasonPhrase(LPWSTR* value) {
    return ReturnString(reasonPhrase_, value);
}
HRESULT WebResourceResponse::put_ReasonPhrase(LPCWSTR value) {
    reasonPhrase_ = FromWide(value);
    return S_OK;
}

std::optional<std::uint64_t> WebResourceResponse::RewoundContentSize() const {
    STATSTG statistics{};
    LARGE_INTEGER start{};
    // The seek comes first because Stat gives the size of the whole stream, not of what is left to
    // read. It also means that if only Stat fails, Finish still reads from the start.
    // STATFLAG_NONAME leaves out the name, which the caller would otherwise have to free.
    if (!content_ || FAILED(content_->Seek(start, STREAM_SEEK_SET, nullptr)) ||
        FAILED(content_->Stat(&statistics, STATFLAG_NONAME))) {
        return std::nullopt;
    }
    return statistics.cbSize.QuadPart;
}

void WebResourceResponse::Finish(WebKitURISchemeRequest* request) const {
    GObjectPtr<GInputStream> stream;
    gint64 length = 0;
    // The whole content, read as WebKit asks for it on its own threads:
    // reading may mean decrypting or inflating, which the UI thread is not to
    // wait for. A stream that cannot say its size is read at once.
    if (const std::optional<std::uint64_t> size = RewoundContentSize();
        size && *size <= static_cast<std::uint64_t>(G_MAXINT64)) {
        length = static_cast<gint64>(*size);
        stream = GObjectPtr<GInputStream>(NewComInputStream(content_));
    } else {
        // A response without content takes this path too and becomes an empty stream of length 0.
        const std::vector<std::uint8_t> bytes =
            content_ ? ReadToEnd(content_.Get()) : std::vector<std::uint8_t>();
        length = static_cast<gint64>(bytes.size());
        // g_bytes_new copies the bytes, so the stream stays valid after the vector is gone at the
        // end of this block.
        const Platform::Gtk::GlibBytes data(g_bytes_new(bytes.data(), bytes.size()));
        stream = GObjectPtr<GInputStream>(g_memory_input_stream_new_from_bytes(data.get()));
    }

    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), length));
    // An empty reason is passed as none at all, not as an empty phrase.
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(statusCode_),
                                          reasonPhrase_.empty() ? nullptr : reasonPhrase_.c_str());
    // The type alone leaves the header empty for fetch(); both are set.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : headers_) {
        // Appending keeps repeated headers as separate entries, where replacing would leave only
        // the last. Should Content-Type itself be repeated, the last one becomes the response's
        // type.
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        if (strcasecmp(name.c_str(), "Content-Type") == 0) {
            webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
        }
    }
    // The response takes ownership of the headers here, so they are not freed and must not be used
    // after this call.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

HRESULT WebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** value) {
    // The field holds the concrete class, so a temporary pointer of the interface type is made to
    // copy out from.
    return ComPtr<ICoreWebView2WebResourceRequest>(request).CopyTo(value);
}
HRESULT WebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** value) {
    return response.CopyTo(value);
}
HRESULT WebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* value) {
    response = ComPtr<ICoreWebView2WebResourceResponse>(value);
    return S_OK;
}
HRESULT WebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    return E_NOTIMPL;
}
HRESULT WebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER;
    return S_OK;
}

} // namespace Vantrel::Engine::WebKitGtk
