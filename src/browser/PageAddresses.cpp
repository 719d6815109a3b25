#include "browser/PageAddresses.hpp"

#include "engine/ComObject.hpp"
#include "engine/WideString.hpp"
#include "platform/Target.hpp"
#include "shared/Unicode.hpp"

namespace Vantrel::Browser {

using Engine::ComPtr;

namespace {

constexpr std::string_view FilePrefix = "file:///";

} // namespace

// The origin must come without a trailing slash, since one is added here and FromEngine cuts
// exactly one character to get the origin back.
TPageAddresses::TPageAddresses(std::string_view origin) : enginePrefix_(origin) {
    enginePrefix_ += '/';
}

TPageAddresses TPageAddresses::ForTarget() {
    if constexpr (Platform::IsWindows) {
        return TPageAddresses(WindowsPageOrigin);
    } else {
        // An empty prefix is what makes Translates() false, which turns both conversions into
        // plain copies and keeps event arguments unwrapped.
        return {};
    }
}

std::string TPageAddresses::ToEngine(std::string_view address) const {
    if (!Translates() || !Shared::Unicode::AsciiStartsWithIgnoringCase(address, FilePrefix)) {
        return std::string(address);
    }
    return enginePrefix_ + std::string(address.substr(FilePrefix.size()));
}

std::string TPageAddresses::FromEngine(std::string_view address) const {
    if (!Translates()) {
        return std::string(address);
    }
    // The prefix without its slash. The check above guarantees at least one character, so the
    // subtraction cannot wrap round.
    const std::string_view origin(enginePrefix_.data(), enginePrefix_.size() - 1);
    if (Shared::Unicode::AsciiEqualIgnoringCase(address, origin)) {
        return std::string(FilePrefix);
    }
    if (!Shared::Unicode::AsciiStartsWithIgnoringCase(address, enginePrefix_)) {
        return std::string(address);
    }
    return std::string(FilePrefix) + std::string(address.substr(enginePrefix_.size()));
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The engine's object behind one that translates its addresses. Interfaces
// of later versions the caller asks for are the engine's own object.
template <typename Interface> class Translating : public Engine::ComObject<Interface> {
  public:
    Translating(Interface* inner, const TPageAddresses& addresses)
        : inner_(inner), addresses_(addresses) {}

    // The proxy answers first, so that a caller asking again for the interface it holds stays with
    // translated addresses. Only E_NOINTERFACE goes on to the engine; any other result is final.
    // An object obtained from the engine this way gives addresses in the engine's form.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        const HRESULT own = Engine::ComObject<Interface>::QueryInterface(riid, object);
        return own == E_NOINTERFACE ? inner_->QueryInterface(riid, object) : own;
    }

  protected:
    // An address the engine answers, in file:/// form.
    HRESULT Address(HRESULT (STDMETHODCALLTYPE Interface::*getter)(LPWSTR*), LPWSTR* value) {
        // The getter is a pointer to a member of the interface, so one helper serves get_Uri and
        // get_Source alike. It is called on the engine's object; calling it on this one would come
        // straight back here.
        const HRESULT result = (inner_.Get()->*getter)(value);
        if (SUCCEEDED(result) && value != nullptr && *value != nullptr) {
            // The engine's string is taken over before *value is overwritten, because *value holds
            // the only pointer to it.
            const std::string address = addresses_.FromEngine(Engine::TakeEngineString(*value));
            *value = Engine::MakeEngineString(address);
            // Without this check a failed allocation would reach the caller as success with a null
            // string. Otherwise the engine's own success code is kept.
            return *value != nullptr ? result : E_OUTOFMEMORY;
        }
        // A failure, a null out pointer or a null string is passed on just as the engine left it.
        return result;
    }

    ComPtr<Interface> inner_;
    // Held by value, so a proxy kept beyond the event, for example during a deferral, does not
    // depend on the object it was made with.
    TPageAddresses addresses_;
};

// Defines a method that hands its single argument to the engine's object. Methods with two
// parameters are written out by hand, since the comma between them would split the macro's
// arguments.
#define VTL_FORWARD(Method, Parameter, Argument)                                                   \
    HRESULT STDMETHODCALLTYPE Method(Parameter) override {                                         \
        return this->inner_->Method(Argument);                                                     \
    }

// Cancelling must act on the engine's own arguments, so put_Cancel is forwarded like the getters,
// and only get_Uri differs.
class NavigationStartingArgs final : public Translating<ICoreWebView2NavigationStartingEventArgs> {
  public:
    using Translating::Translating;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        return Address(&ICoreWebView2NavigationStartingEventArgs::get_Uri, uri);
    }
    VTL_FORWARD(get_IsUserInitiated, BOOL* value, value)
    VTL_FORWARD(get_IsRedirected, BOOL* value, value)
    VTL_FORWARD(get_RequestHeaders, ICoreWebView2HttpRequestHeaders** value, value)
    VTL_FORWARD(get_Cancel, BOOL* value, value)
    VTL_FORWARD(put_Cancel, BOOL value, value)
    VTL_FORWARD(get_NavigationId, UINT64* value, value)
};

// The window, the handled flag and the deferral all live in the engine's object; the proxy keeps
// no state of its own that could disagree with it.
class NewWindowRequestedArgs final : public Translating<ICoreWebView2NewWindowRequestedEventArgs> {
  public:
    using Translating::Translating;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        return Address(&ICoreWebView2NewWindowRequestedEventArgs::get_Uri, uri);
    }
    VTL_FORWARD(put_NewWindow, ICoreWebView2* value, value)
    VTL_FORWARD(get_NewWindow, ICoreWebView2** value, value)
    VTL_FORWARD(put_Handled, BOOL value, value)
    VTL_FORWARD(get_Handled, BOOL* value, value)
    VTL_FORWARD(get_IsUserInitiated, BOOL* value, value)
    VTL_FORWARD(GetDeferral, ICoreWebView2Deferral** value, value)
    VTL_FORWARD(get_WindowFeatures, ICoreWebView2WindowFeatures** value, value)
};

class PermissionRequestedArgs final
    : public Translating<ICoreWebView2PermissionRequestedEventArgs> {
  public:
    using Translating::Translating;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        return Address(&ICoreWebView2PermissionRequestedEventArgs::get_Uri, uri);
    }
    VTL_FORWARD(get_PermissionKind, COREWEBVIEW2_PERMISSION_KIND* value, value)
    VTL_FORWARD(get_IsUserInitiated, BOOL* value, value)
    VTL_FORWARD(get_State, COREWEBVIEW2_PERMISSION_STATE* value, value)
    VTL_FORWARD(put_State, COREWEBVIEW2_PERMISSION_STATE value, value)
    VTL_FORWARD(GetDeferral, ICoreWebView2Deferral** value, value)
};

// Message and texts are forwarded as they stand: an address written inside them is not converted.
class ScriptDialogOpeningArgs final
    : public Translating<ICoreWebView2ScriptDialogOpeningEventArgs> {
  public:
    using Translating::Translating;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        return Address(&ICoreWebView2ScriptDialogOpeningEventArgs::get_Uri, uri);
    }
    VTL_FORWARD(get_Kind, COREWEBVIEW2_SCRIPT_DIALOG_KIND* value, value)
    VTL_FORWARD(get_Message, LPWSTR* value, value)
    HRESULT STDMETHODCALLTYPE Accept() override { return inner_->Accept(); }
    VTL_FORWARD(get_DefaultText, LPWSTR* value, value)
    VTL_FORWARD(get_ResultText, LPWSTR* value, value)
    VTL_FORWARD(put_ResultText, LPCWSTR value, value)
    VTL_FORWARD(GetDeferral, ICoreWebView2Deferral** value, value)
};

// Only the sender's address is converted. The message itself is the page's data and crosses
// unchanged in both of its forms.
class WebMessageReceivedArgs final : public Translating<ICoreWebView2WebMessageReceivedEventArgs> {
  public:
    using Translating::Translating;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
        return Address(&ICoreWebView2WebMessageReceivedEventArgs::get_Source, source);
    }
    VTL_FORWARD(get_WebMessageAsJson, LPWSTR* value, value)
    VTL_FORWARD(TryGetWebMessageAsString, LPWSTR* value, value)
};

class WebResourceRequest final : public Translating<ICoreWebView2WebResourceRequest> {
  public:
    using Translating::Translating;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        return Address(&ICoreWebView2WebResourceRequest::get_Uri, uri);
    }
    HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override {
        // Null cannot be converted as text, so the engine receives it and decides the result.
        if (uri == nullptr) {
            return inner_->put_Uri(uri);
        }
        // The temporary wide string lives until the end of this full expression, so its pointer
        // stays valid throughout the call.
        return inner_->put_Uri(Engine::ToWide(addresses_.ToEngine(Engine::FromWide(uri))).c_str());
    }
    // Headers are the engine's own object, so an address within a header keeps the engine's form.
    VTL_FORWARD(get_Method, LPWSTR* value, value)
    VTL_FORWARD(put_Method, LPCWSTR value, value)
    VTL_FORWARD(get_Content, IStream** value, value)
    VTL_FORWARD(put_Content, IStream* value, value)
    VTL_FORWARD(get_Headers, ICoreWebView2HttpRequestHeaders** value, value)
};

class WebResourceRequestedArgs final
    : public Translating<ICoreWebView2WebResourceRequestedEventArgs> {
  public:
    using Translating::Translating;
    // Each call builds a new proxy around the request, so two calls give different pointers even
    // for the same request; compare contents, not pointers.
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
        ComPtr<ICoreWebView2WebResourceRequest> engineRequest;
        const HRESULT result = inner_->get_Request(engineRequest.Put());
        // Detach gives the proxy's reference to the caller, who must release it as with any COM
        // out parameter. A success without a request gives null rather than a proxy around
        // nothing.
        if (SUCCEEDED(result) && request != nullptr) {
            *request =
                engineRequest
                    ? Engine::MakeComObject<ICoreWebView2WebResourceRequest, WebResourceRequest>(
                          engineRequest.Get(), addresses_)
                          .Detach()
                    : nullptr;
        }
        return result;
    }
    VTL_FORWARD(get_Response, ICoreWebView2WebResourceResponse** value, value)
    VTL_FORWARD(put_Response, ICoreWebView2WebResourceResponse* value, value)
    VTL_FORWARD(GetDeferral, ICoreWebView2Deferral** value, value)
    VTL_FORWARD(get_ResourceContext, COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value, value)
};

// Handlers are registered on the engine's operation and the tokens are the engine's, so a handler
// added through one proxy can be removed through another proxy of the same operation.
class DownloadOperation final : public Translating<ICoreWebView2DownloadOperation> {
  public:
    using Translating::Translating;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        return Address(&ICoreWebView2DownloadOperation::get_Uri, uri);
    }
    HRESULT STDMETHODCALLTYPE
    add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* handler,
                             EventRegistrationToken* token) override {
        return inner_->add_BytesReceivedChanged(handler, token);
    }
    VTL_FORWARD(remove_BytesReceivedChanged, EventRegistrationToken token, token)
    HRESULT STDMETHODCALLTYPE
    add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler* handler,
                                EventRegistrationToken* token) override {
        return inner_->add_EstimatedEndTimeChanged(handler, token);
    }
    VTL_FORWARD(remove_EstimatedEndTimeChanged, EventRegistrationToken token, token)
    HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                               EventRegistrationToken* token) override {
        return inner_->add_StateChanged(handler, token);
    }
    VTL_FORWARD(remove_StateChanged, EventRegistrationToken token, token)
    VTL_FORWARD(get_ContentDisposition, LPWSTR* value, value)
    VTL_FORWARD(get_MimeType, LPWSTR* value, value)
    VTL_FORWARD(get_TotalBytesToReceive, std::int64_t* value, value)
    VTL_FORWARD(get_BytesReceived, std::int64_t* value, value)
    VTL_FORWARD(get_EstimatedEndTime, LPWSTR* value, value)
    VTL_FORWARD(get_ResultFilePath, LPWSTR* value, value)
    VTL_FORWARD(get_State, COREWEBVIEW2_DOWNLOAD_STATE* value, value)
    VTL_FORWARD(get_InterruptReason, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* value, value)
    HRESULT STDMETHODCALLTYPE Cancel() override { return inner_->Cancel(); }
    HRESULT STDMETHODCALLTYPE Pause() override { return inner_->Pause(); }
    HRESULT STDMETHODCALLTYPE Resume() override { return inner_->Resume(); }
    VTL_FORWARD(get_CanResume, BOOL* value, value)
};

class DownloadStartingArgs final : public Translating<ICoreWebView2DownloadStartingEventArgs> {
  public:
    using Translating::Translating;
    // Wraps the operation as get_Request wraps a request: a new proxy for each call, with its
    // reference handed to the caller.
    HRESULT STDMETHODCALLTYPE
    get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
        ComPtr<ICoreWebView2DownloadOperation> engineOperation;
        const HRESULT result = inner_->get_DownloadOperation(engineOperation.Put());
        if (SUCCEEDED(result) && operation != nullptr) {
            *operation =
                engineOperation
                    ? Engine::MakeComObject<ICoreWebView2DownloadOperation, DownloadOperation>(
                          engineOperation.Get(), addresses_)
                          .Detach()
                    : nullptr;
        }
        return result;
    }
    VTL_FORWARD(get_Cancel, BOOL* value, value)
    VTL_FORWARD(put_Cancel, BOOL value, value)
    VTL_FORWARD(get_ResultFilePath, LPWSTR* value, value)
    VTL_FORWARD(put_ResultFilePath, LPCWSTR value, value)
    VTL_FORWARD(get_Handled, BOOL* value, value)
    VTL_FORWARD(put_Handled, BOOL value, value)
    VTL_FORWARD(GetDeferral, ICoreWebView2Deferral** value, value)
};

#undef VTL_FORWARD
#pragma GCC diagnostic pop

// Proxy comes first because callers must name it, while Args is deduced from the pointer. Null
// arguments are returned as null, so every proxy made here has an engine object to forward to.
template <typename Proxy, typename Args>
ComPtr<Args> Translate(const TPageAddresses& addresses, Args* args) {
    if (!addresses.Translates() || args == nullptr) {
        return ComPtr<Args>(args);
    }
    return Engine::MakeComObject<Args, Proxy>(args, addresses);
}

} // namespace

// For the argument types listed from here on, these overloads win over the header's template,
// which returns its arguments unwrapped. A further event type that carries an address needs a
// proxy and an overload declared in the header; without them it compiles and silently gives the
// engine's addresses.
ComPtr<ICoreWebView2NavigationStartingEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2NavigationStartingEventArgs* args) {
    return Translate<NavigationStartingArgs>(addresses, args);
}

ComPtr<ICoreWebView2NewWindowRequestedEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2NewWindowRequestedEventArgs* args) {
    return Translate<NewWindowRequestedArgs>(addresses, args);
}

ComPtr<ICoreWebView2PermissionRequestedEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2PermissionRequestedEventArgs* args) {
    return Translate<PermissionRequestedArgs>(addresses, args);
}

ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2ScriptDialogOpeningEventArgs* args) {
    return Translate<ScriptDialogOpeningArgs>(addresses, args);
}

ComPtr<ICoreWebView2WebMessageReceivedEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2WebMessageReceivedEventArgs* args) {
    return Translate<WebMessageReceivedArgs>(addresses, args);
}

// The arguments have no address of their own; the proxy is there so that get_Request can wrap the
// request.
ComPtr<ICoreWebView2WebResourceRequestedEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2WebResourceRequestedEventArgs* args) {
    return Translate<WebResourceRequestedArgs>(addresses, args);
}

// Here too the address lies one level down, in the operation that get_DownloadOperation returns.
ComPtr<ICoreWebView2DownloadStartingEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses, ICoreWebView2DownloadStartingEventArgs* args) {
    return Translate<DownloadStartingArgs>(addresses, args);
}

} // namespace Vantrel::Browser
