// The fake web view: navigation, state the getters answer, DevTools
// receivers and the registration of its events.

#include "engine/fake/FakeCalls.hpp"
#include "platform/UiThread.hpp"

namespace Vantrel::Engine::Fake {

// Stands in for the browser's web view on the host's side. Navigate and Reload post PlayNavigation
// to the UI thread, which raises the events of a whole navigation in order, but only while the
// engine's autoNavigate is set. Getters answer from fields that PlayNavigation and the raising
// methods keep up to date. Handlers register through macro-made add and remove methods, one pair
// for each event source. Many other methods only log the call and return a fixed result.
FakeWebView::FakeWebView() : settings(MakeComObject<FakeSettings, FakeSettings>()) {}

// Source is the member that holds the event's handlers; the token its Add fills in is what remove
// needs later. An event added to this list also has to be added to RegisteredHandlerCount, or its
// handlers go uncounted.
#define VTL_WEBVIEW_EVENT(Name, Source, Handler)                                                   \
    HRESULT FakeWebView::add_##Name(Handler* handler, EventRegistrationToken* token) {             \
        VTL_ENTER_OPEN("ICoreWebView2::add_" #Name, "");                                           \
        return Source.Add(handler, token);                                                         \
    }                                                                                              \
    HRESULT FakeWebView::remove_##Name(EventRegistrationToken token) {                             \
        VTL_ENTER("ICoreWebView2::remove_" #Name, std::to_string(token.value));                    \
        return Source.Remove(token);                                                               \
    }

// The frame events take the same handler interfaces as the main navigation events but have sources
// of their own, so registering for one does not register for the other.
VTL_WEBVIEW_EVENT(NavigationStarting, navigationStarting,
                  ICoreWebView2NavigationStartingEventHandler)
VTL_WEBVIEW_EVENT(ContentLoading, contentLoading, ICoreWebView2ContentLoadingEventHandler)
VTL_WEBVIEW_EVENT(SourceChanged, sourceChanged, ICoreWebView2SourceChangedEventHandler)
VTL_WEBVIEW_EVENT(HistoryChanged, historyChanged, ICoreWebView2HistoryChangedEventHandler)
VTL_WEBVIEW_EVENT(NavigationCompleted, navigationCompleted,
                  ICoreWebView2NavigationCompletedEventHandler)
VTL_WEBVIEW_EVENT(FrameNavigationStarting, frameNavigationStarting,
                  ICoreWebView2NavigationStartingEventHandler)
VTL_WEBVIEW_EVENT(FrameNavigationCompleted, frameNavigationCompleted,
                  ICoreWebView2NavigationCompletedEventHandler)
VTL_WEBVIEW_EVENT(ScriptDialogOpening, scriptDialogOpening,
                  ICoreWebView2ScriptDialogOpeningEventHandler)
VTL_WEBVIEW_EVENT(PermissionRequested, permissionRequested,
                  ICoreWebView2PermissionRequestedEventHandler)
VTL_WEBVIEW_EVENT(ProcessFailed, processFailed, ICoreWebView2ProcessFailedEventHandler)
VTL_WEBVIEW_EVENT(WebMessageReceived, webMessageReceived,
                  ICoreWebView2WebMessageReceivedEventHandler)
VTL_WEBVIEW_EVENT(NewWindowRequested, newWindowRequested,
                  ICoreWebView2NewWindowRequestedEventHandler)
VTL_WEBVIEW_EVENT(DocumentTitleChanged, documentTitleChanged,
                  ICoreWebView2DocumentTitleChangedEventHandler)
VTL_WEBVIEW_EVENT(ContainsFullScreenElementChanged, containsFullScreenElementChanged,
                  ICoreWebView2ContainsFullScreenElementChangedEventHandler)
VTL_WEBVIEW_EVENT(WebResourceRequested, webResourceRequested,
                  ICoreWebView2WebResourceRequestedEventHandler)
VTL_WEBVIEW_EVENT(WindowCloseRequested, windowCloseRequested,
                  ICoreWebView2WindowCloseRequestedEventHandler)

#undef VTL_WEBVIEW_EVENT

HRESULT FakeWebView::get_Settings(ICoreWebView2Settings** value) {
    VTL_ENTER_OPEN("ICoreWebView2::get_Settings", "");
    if (value == nullptr) {
        return E_POINTER;
    }
    // The settings object is made once in the constructor and shared, so a change made through one
    // pointer is seen through all others.
    return ComPtr<ICoreWebView2Settings>(settings).CopyTo(value);
}

HRESULT FakeWebView::get_Source(LPWSTR* uri) {
    VTL_ENTER_OPEN("ICoreWebView2::get_Source", "");
    return AnswerString(uri, source);
}

HRESULT FakeWebView::Navigate(LPCWSTR uri) {
    // The address is copied into a string of its own because the posted task runs after this call
    // has returned, when the caller's buffer may be gone.
    const std::string address = FromWide(uri);
    VTL_ENTER_OPEN("ICoreWebView2::Navigate", address);
    // Without autoNavigate the call is accepted and nothing follows; the events then have to be
    // raised one by one through the Raise methods.
    if (Engine().autoNavigate) {
        // The captured reference keeps the web view alive until the task has run. Posting lets
        // Navigate return before the first event, so a caller can finish its own bookkeeping.
        ComPtr<FakeWebView> self(this);
        Platform::UiThread::Post([self, address] { self->PlayNavigation(address); });
    }
    return S_OK;
}

void FakeWebView::PlayNavigation(const std::string& uri) {
    // The web view may have been closed between the posting of the task and its run, for instance
    // by RaiseProcessFailed.
    if (closed) {
        return;
    }
    auto starting = RaiseNavigationStarting(uri);
    // A handler of the starting event may have set cancel. The navigation then completes as failed
    // at once, with no resource request and no change of source, so get_Source still answers the
    // former address.
    if (starting->cancel) {
        RaiseNavigationCompleted(false, 0);
        return;
    }
    // The returned arguments are dropped: whatever a handler responds, the navigation goes on and
    // completes as a success.
    RaiseWebResourceRequested(uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    // Set before SourceChanged is raised, so that a handler asking get_Source reads the new
    // address.
    source = uri;
    RaiseSourceChanged(true);
    // Passes on the id of the starting event, which lets a handler tie the two together.
    RaiseContentLoading(false, starting->navigationId);
    RaiseHistoryChanged();
    RaiseNavigationCompleted(true, 0);
}

HRESULT FakeWebView::NavigateToString(LPCWSTR htmlContent) {
    // The HTML is only logged; no navigation is played and source stays as it was.
    VTL_ENTER_OPEN("ICoreWebView2::NavigateToString", FromWide(htmlContent));
    return S_OK;
}

HRESULT FakeWebView::CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat,
                                    IStream* imageStream,
                                    ICoreWebView2CapturePreviewCompletedHandler* handler) {
    VTL_ENTER_OPEN("ICoreWebView2::CapturePreview", std::to_string(imageFormat));
    // Checked before the first use of the stream; the handler is not called in this case.
    if (imageStream == nullptr) {
        return E_INVALIDARG;
    }
    // A recognisable stand-in for the picture.
    static const char png[] = "\x89PNG\r\n\x1a\n";
    static const char jpeg[] = "\xFF\xD8\xFF";
    // Every format other than PNG gets the JPEG bytes.
    const bool isPng = imageFormat == COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG;
    ULONG written = 0;
    // sizeof counts the closing zero of a string literal, hence the minus one: 9 - 1 = 8 bytes for
    // PNG and 4 - 1 = 3 for JPEG. They are written during the call, so they are in the stream
    // before the completion handler runs.
    imageStream->Write(isPng ? png : jpeg, isPng ? sizeof png - 1 : sizeof jpeg - 1, &written);
    // The handler is optional; without one the bytes are written all the same.
    if (handler != nullptr) {
        ComPtr<ICoreWebView2CapturePreviewCompletedHandler> completion(handler);
        ComPtr<IStream> stream(imageStream);
        // The result is taken now, so changing capturePreviewResult later does not alter a
        // completion already posted.
        const HRESULT result = capturePreviewResult;
        Platform::UiThread::Post([completion, stream, result] { completion->Invoke(result); });
    }
    return S_OK;
}

HRESULT FakeWebView::Reload() {
    VTL_ENTER_OPEN("ICoreWebView2::Reload", "");
    // Before the first navigation there is no address to load again, and the call succeeds without
    // any event.
    if (Engine().autoNavigate && !source.empty()) {
        ComPtr<FakeWebView> self(this);
        // The address is copied at the time of the call, so a navigation that runs first cannot
        // change what is reloaded. The reload is a full navigation with an id of its own.
        Platform::UiThread::Post([self, address = source] { self->PlayNavigation(address); });
    }
    return S_OK;
}

HRESULT
FakeWebView::CallDevToolsProtocolMethod(LPCWSTR methodName, LPCWSTR,
                                        ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) {
    // Only the method name is logged. The completion handler is never called, so a caller has to
    // go by the returned error.
    VTL_ENTER_OPEN("ICoreWebView2::CallDevToolsProtocolMethod", FromWide(methodName));
    return E_NOTIMPL;
}

HRESULT FakeWebView::get_BrowserProcessId(UINT32* value) {
    VTL_ENTER_OPEN("ICoreWebView2::get_BrowserProcessId", "");
    // The process id belongs to the engine, so its web views all answer the same one.
    return Answer(value, Engine().browserProcessId);
}

HRESULT FakeWebView::get_CanGoBack(BOOL* value) {
    VTL_ENTER_OPEN("ICoreWebView2::get_CanGoBack", "");
    return Answer(value, canGoBack);
}

HRESULT FakeWebView::get_CanGoForward(BOOL* value) {
    VTL_ENTER_OPEN("ICoreWebView2::get_CanGoForward", "");
    return Answer(value, canGoForward);
}

// Succeeds without moving: no event is raised, and source, canGoBack and canGoForward stay as they
// are. GoForward does the same.
HRESULT FakeWebView::GoBack() {
    VTL_ENTER_OPEN("ICoreWebView2::GoBack", "");
    return S_OK;
}

HRESULT FakeWebView::GoForward() {
    VTL_ENTER_OPEN("ICoreWebView2::GoForward", "");
    return S_OK;
}

HRESULT FakeWebView::GetDevToolsProtocolEventReceiver(
    LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) {
    const std::string name = FromWide(eventName);
    VTL_ENTER_OPEN("ICoreWebView2::GetDevToolsProtocolEventReceiver", name);
    if (receiver == nullptr) {
        return E_POINTER;
    }
    return ComPtr<ICoreWebView2DevToolsProtocolEventReceiver>(DevToolsReceiver(name))
        .CopyTo(receiver);
}

FakeDevToolsReceiver* FakeWebView::DevToolsReceiver(const std::string& eventName) {
    // The subscript creates an empty entry for a new name, which is filled just below. Later calls
    // with that name get the same receiver, so handlers added through
    // GetDevToolsProtocolEventReceiver are the ones RaiseDevToolsProtocolEvent reaches. The map
    // owns the receiver; the returned pointer is only borrowed.
    auto& receiver = devToolsReceivers_[eventName];
    if (!receiver) {
        receiver = MakeComObject<FakeDevToolsReceiver, FakeDevToolsReceiver>(eventName);
    }
    return receiver.Get();
}

// Does not withdraw a navigation already posted; that one still plays.
HRESULT FakeWebView::Stop() {
    VTL_ENTER_OPEN("ICoreWebView2::Stop", "");
    return S_OK;
}

HRESULT FakeWebView::get_DocumentTitle(LPWSTR* title) {
    VTL_ENTER_OPEN("ICoreWebView2::get_DocumentTitle", "");
    return AnswerString(title, documentTitle);
}

HRESULT FakeWebView::AddHostObjectToScript(LPCWSTR name, void*) {
    VTL_ENTER_OPEN("ICoreWebView2::AddHostObjectToScript", FromWide(name));
    return E_NOTIMPL;
}

HRESULT FakeWebView::RemoveHostObjectFromScript(LPCWSTR name) {
    VTL_ENTER_OPEN("ICoreWebView2::RemoveHostObjectFromScript", FromWide(name));
    return E_NOTIMPL;
}

HRESULT FakeWebView::OpenDevToolsWindow() {
    VTL_ENTER_OPEN("ICoreWebView2::OpenDevToolsWindow", "");
    return S_OK;
}

HRESULT FakeWebView::get_ContainsFullScreenElement(BOOL* value) {
    VTL_ENTER_OPEN("ICoreWebView2::get_ContainsFullScreenElement", "");
    return Answer(value, containsFullScreenElement);
}

// Adds up the handlers still registered, so a test can tell whether all were removed. Besides the
// events listed above it counts downloadStarting; handlers on DevTools receivers are not included.
std::size_t FakeWebView::RegisteredHandlerCount() const {
    return navigationStarting.Count() + contentLoading.Count() + sourceChanged.Count() +
           historyChanged.Count() + navigationCompleted.Count() + frameNavigationStarting.Count() +
           frameNavigationCompleted.Count() + scriptDialogOpening.Count() +
           permissionRequested.Count() + processFailed.Count() + webMessageReceived.Count() +
           newWindowRequested.Count() + documentTitleChanged.Count() +
           containsFullScreenElementChanged.Count() + webResourceRequested.Count() +
           windowCloseRequested.Count() + downloadStarting.Count();
}

// Interface serves only the logged name; the method itself always belongs to FakeWebView.
// Parameters are types without names, since the body uses none of them.
#define VTL_NOT_IMPLEMENTED(Interface, Method, Parameters)                                         \
    HRESULT FakeWebView::Method(Parameters) {                                                      \
        VTL_ENTER(#Interface "::" #Method, "");                                                    \
        return E_NOTIMPL;                                                                          \
    }
// A plain comma would split Parameters into several macro arguments. This name is replaced only
// after the arguments have been told apart, so a list of two or three types passes as one.
#define VTL_COMMA ,

VTL_NOT_IMPLEMENTED(ICoreWebView2_2, add_WebResourceResponseReceived,
                    ICoreWebView2WebResourceResponseReceivedEventHandler* VTL_COMMA
                        EventRegistrationToken*)
VTL_NOT_IMPLEMENTED(ICoreWebView2_2, remove_WebResourceResponseReceived, EventRegistrationToken)
VTL_NOT_IMPLEMENTED(ICoreWebView2_2, NavigateWithWebResourceRequest,
                    ICoreWebView2WebResourceRequest*)
VTL_NOT_IMPLEMENTED(ICoreWebView2_2, add_DOMContentLoaded,
                    ICoreWebView2DOMContentLoadedEventHandler* VTL_COMMA EventRegistrationToken*)
VTL_NOT_IMPLEMENTED(ICoreWebView2_2, remove_DOMContentLoaded, EventRegistrationToken)
VTL_NOT_IMPLEMENTED(ICoreWebView2_2, get_CookieManager, ICoreWebView2CookieManager**)
VTL_NOT_IMPLEMENTED(ICoreWebView2_2, get_Environment, ICoreWebView2Environment**)
VTL_NOT_IMPLEMENTED(ICoreWebView2_3, TrySuspend, ICoreWebView2TrySuspendCompletedHandler*)
VTL_NOT_IMPLEMENTED(ICoreWebView2_3, Resume, )
VTL_NOT_IMPLEMENTED(ICoreWebView2_3, get_IsSuspended, BOOL*)
VTL_NOT_IMPLEMENTED(ICoreWebView2_3, SetVirtualHostNameToFolderMapping,
                    LPCWSTR VTL_COMMA LPCWSTR VTL_COMMA COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND)
VTL_NOT_IMPLEMENTED(ICoreWebView2_3, ClearVirtualHostNameToFolderMapping, LPCWSTR)
VTL_NOT_IMPLEMENTED(ICoreWebView2_4, add_FrameCreated,
                    ICoreWebView2FrameCreatedEventHandler* VTL_COMMA EventRegistrationToken*)
VTL_NOT_IMPLEMENTED(ICoreWebView2_4, remove_FrameCreated, EventRegistrationToken)

#undef VTL_COMMA
#undef VTL_NOT_IMPLEMENTED

} // namespace Vantrel::Engine::Fake
