// Navigation and history: the operations and the events WebKit raises for
// them.

#include "engine/WideString.hpp"
#include "engine/webkitgtk/Browser.hpp"
#include "engine/webkitgtk/EventArgs.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"
#include "shared/Unicode.hpp"

namespace Vantrel::Engine::WebKitGtk {

namespace {

// COREWEBVIEW2_WEB_ERROR_STATUS values.
constexpr COREWEBVIEW2_WEB_ERROR_STATUS UnknownError = 0;
constexpr COREWEBVIEW2_WEB_ERROR_STATUS CertificateIsInvalid = 5;
constexpr COREWEBVIEW2_WEB_ERROR_STATUS Timeout = 7;
constexpr COREWEBVIEW2_WEB_ERROR_STATUS ConnectionReset = 10;
constexpr COREWEBVIEW2_WEB_ERROR_STATUS CannotConnect = 12;
constexpr COREWEBVIEW2_WEB_ERROR_STATUS HostNameNotResolved = 13;
constexpr COREWEBVIEW2_WEB_ERROR_STATUS OperationCanceled = 14;

// The tests run in order and the first match wins: cancellation, then whole error domains, then
// single I/O codes. A timeout, for example, matches none of the cancellation, resolver or TLS
// tests and returns 7. A null error and an error that nothing matches both come out as 0.
COREWEBVIEW2_WEB_ERROR_STATUS WebErrorStatusOf(const GError* error) {
    if (error == nullptr) {
        return UnknownError;
    }
    // A deliberate stop can be reported in three error domains: WebKit's network errors, its
    // policy errors and GIO. All three become 14, so a handler can tell a cancelled load from a
    // broken one.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return OperationCanceled;
    }
    // The domain alone decides here, so a name that does not exist and a resolver that is
    // temporarily unavailable both give 13.
    if (error->domain == G_RESOLVER_ERROR) {
        return HostNameNotResolved;
    }
    if (error->domain == G_TLS_ERROR) {
        return CertificateIsInvalid;
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        return Timeout;
    }
    // These mean that no connection was made, while the group below covers a connection that was
    // there and then dropped.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE)) {
        return CannotConnect;
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE)) {
        return ConnectionReset;
    }
    return UnknownError;
}

// WebKit has no address to give before the first load, so null is replaced before the translation.
// get_Source and RaiseNavigationStarting both read the address here and so report it in the same
// form.
std::string CurrentSource(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return SchemeAddress::FromEngine(uri != nullptr ? uri : "about:blank");
}

// A popup the app did not take over opens in a plain window of its own, as
// a browser would; it closes when its page asks. It has a content manager of
// its own, so no page in it ever gets the page object or the bridge.
GtkWidget* OpenPopup(WebKitWebView* opener) {
    GObjectPtr<WebKitUserContentManager> noBridge(webkit_user_content_manager_new());
    // WebKit requires the view returned from its create signal to be related to the one that
    // asked. The relation can be set only while the view is constructed, hence g_object_new with
    // properties.
    GtkWidget* popup = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener,
                                               "user-content-manager", noBridge.get(), nullptr));
    // The popup has no window until WebKit says it is ready to be shown. The lambda captures
    // nothing, so the unary plus can turn it into the plain function pointer that G_CALLBACK
    // needs.
    g_signal_connect(popup, "ready-to-show", G_CALLBACK(+[](WebKitWebView* view, gpointer) {
                         GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
                         gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
                         gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
                         gtk_widget_show_all(window);
                     }),
                     nullptr);
    // The page may close before ready-to-show has given it a window. The topmost widget is then
    // the view itself, which is no toplevel, and only the view is destroyed. Otherwise destroying
    // the window takes the view with it.
    g_signal_connect(popup, "close", G_CALLBACK(+[](WebKitWebView* view, gpointer) {
                         GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
                         gtk_widget_destroy(gtk_widget_is_toplevel(window) ? window
                                                                           : GTK_WIDGET(view));
                     }),
                     nullptr);
    return popup;
}

} // namespace

HRESULT Browser::get_Source(LPWSTR* uri) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    return ReturnString(CurrentSource(view_.get()), uri);
}

// S_OK means that the load was requested, not that it worked: the outcome comes later through
// NavigationCompleted.
HRESULT Browser::Navigate(LPCWSTR uri) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    const std::string address = SchemeAddress::ToEngine(FromWide(uri));
    // The check runs on the translated address, the one WebKit will be given. It demands an
    // absolute address, so text that still has no scheme after translation, such as a bare host
    // name, is refused before anything is flushed or loaded.
    if (!g_uri_is_valid(address.c_str(), G_URI_FLAGS_NONE, nullptr)) {
        return E_INVALIDARG;
    }
    // Messages still queued are meant for the current document. They have to leave before the
    // load, because OnLoadChanged discards the queue once the new document commits.
    pageMessages_->Flush();
    webkit_web_view_load_uri(view_.get(), address.c_str());
    return S_OK;
}

HRESULT Browser::NavigateToString(LPCWSTR htmlContent) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    // Only null is refused. An empty string is valid content and loads an empty document.
    if (htmlContent == nullptr) {
        return E_INVALIDARG;
    }
    pageMessages_->Flush();
    webkit_web_view_load_html(view_.get(), FromWide(htmlContent).c_str(), nullptr);
    return S_OK;
}

// S_OK does not tell whether there was an entry to go back to; get_CanGoBack answers that.
HRESULT Browser::GoBack() {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    pageMessages_->Flush();
    webkit_web_view_go_back(view_.get());
    return S_OK;
}

HRESULT Browser::GoForward() {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    pageMessages_->Flush();
    webkit_web_view_go_forward(view_.get());
    return S_OK;
}

// A reload replaces the document like any other load, so the queue is flushed first here too, and
// the load gets a navigation id of its own.
HRESULT Browser::Reload() {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    pageMessages_->Flush();
    webkit_web_view_reload(view_.get());
    return S_OK;
}

// Stopping brings no new document, so the queued messages are left alone, unlike in the methods
// above that load something.
HRESULT Browser::Stop() {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    webkit_web_view_stop_loading(view_.get());
    return S_OK;
}

// The pointer is checked before the state, so null gives E_POINTER even on a closed browser. When
// the browser is closed the output is left unwritten.
HRESULT Browser::get_CanGoBack(BOOL* canGoBack) {
    if (canGoBack == nullptr) {
        return E_POINTER;
    }
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    *canGoBack = webkit_web_view_can_go_back(view_.get());
    return S_OK;
}

HRESULT Browser::get_CanGoForward(BOOL* canGoForward) {
    if (canGoForward == nullptr) {
        return E_POINTER;
    }
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    *canGoForward = webkit_web_view_can_go_forward(view_.get());
    return S_OK;
}

// A page without a title gives an empty string and success, not an error.
HRESULT Browser::get_DocumentTitle(LPWSTR* title) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    const char* text = webkit_web_view_get_title(view_.get());
    return ReturnString(text != nullptr ? text : "", title);
}

// The add and remove pairs from here on pass straight to the list of their event. They do not
// check IsOpen themselves, unlike the operations above.
HRESULT Browser::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                        EventRegistrationToken* token) {
    return navigationStarting_.Add(handler, token);
}
HRESULT Browser::remove_NavigationStarting(EventRegistrationToken token) {
    return navigationStarting_.Remove(token);
}
HRESULT Browser::add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                    EventRegistrationToken* token) {
    return contentLoading_.Add(handler, token);
}
HRESULT Browser::remove_ContentLoading(EventRegistrationToken token) {
    return contentLoading_.Remove(token);
}
HRESULT Browser::add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                   EventRegistrationToken* token) {
    return sourceChanged_.Add(handler, token);
}
HRESULT Browser::remove_SourceChanged(EventRegistrationToken token) {
    return sourceChanged_.Remove(token);
}
HRESULT Browser::add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                    EventRegistrationToken* token) {
    return historyChanged_.Add(handler, token);
}
HRESULT Browser::remove_HistoryChanged(EventRegistrationToken token) {
    return historyChanged_.Remove(token);
}
HRESULT Browser::add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                         EventRegistrationToken* token) {
    return navigationCompleted_.Add(handler, token);
}
HRESULT Browser::remove_NavigationCompleted(EventRegistrationToken token) {
    return navigationCompleted_.Remove(token);
}
// WebKitGTK reports the loads of the main frame only.
HRESULT Browser::add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler*,
                                             EventRegistrationToken*) {
    return E_NOTIMPL;
}
HRESULT Browser::remove_FrameNavigationStarting(EventRegistrationToken) {
    return E_NOTIMPL;
}
// This fails without writing the token, so a caller must look at the result before keeping the
// token.
HRESULT Browser::add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler*,
                                              EventRegistrationToken*) {
    return E_NOTIMPL;
}
HRESULT Browser::remove_FrameNavigationCompleted(EventRegistrationToken) {
    return E_NOTIMPL;
}
HRESULT Browser::add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                        EventRegistrationToken* token) {
    return newWindowRequested_.Add(handler, token);
}
HRESULT Browser::remove_NewWindowRequested(EventRegistrationToken token) {
    return newWindowRequested_.Remove(token);
}
HRESULT Browser::add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                                          EventRegistrationToken* token) {
    return documentTitleChanged_.Add(handler, token);
}
HRESULT Browser::remove_DocumentTitleChanged(EventRegistrationToken token) {
    return documentTitleChanged_.Remove(token);
}

// Raised once when a load starts and again for each redirect, with the same navigation id each
// time, so a handler can tie them together. The caller must hold a reference to the browser,
// because a handler may release the last one outside.
void Browser::RaiseNavigationStarting(bool isRedirected) {
    if (navigationStarting_.Empty()) {
        return;
    }
    auto args = MakeComObject<NavigationStartingArgs, NavigationStartingArgs>();
    args->uri = CurrentSource(view_.get());
    args->isRedirected = isRedirected;
    // OnDecidePolicy stored this when WebKit asked about the navigation, and the end of the load
    // clears it.
    args->isUserInitiated = nextNavigationUserInitiated_;
    args->navigationId = navigationId_;
    navigationStarting_.Raise(AsWebView(),
                              static_cast<ICoreWebView2NavigationStartingEventArgs*>(args.Get()));
    // A handler may have closed the browser during the event, so IsOpen is asked again before the
    // view is touched.
    if (args->cancel && IsOpen()) {
        // WebKit then fails the load as cancelled and finishes it, which
        // completes the navigation as WebView2 does for a cancelled one.
        webkit_web_view_stop_loading(view_.get());
    }
}

// On success the status is 0 whatever was passed in. A load cancelled by a NavigationStarting
// handler arrives here as false with 14, the code OnLoadFailed stored.
void Browser::RaiseNavigationCompleted(bool isSuccess, COREWEBVIEW2_WEB_ERROR_STATUS status) {
    if (navigationCompleted_.Empty()) {
        return;
    }
    auto args = MakeComObject<NavigationCompletedArgs, NavigationCompletedArgs>();
    args->isSuccess = isSuccess;
    args->webErrorStatus = isSuccess ? UnknownError : status;
    args->navigationId = navigationId_;
    navigationCompleted_.Raise(AsWebView(),
                               static_cast<ICoreWebView2NavigationCompletedEventArgs*>(args.Get()));
}

// FALSE leaves the decision to WebKit's default handling, and TRUE says it has been made here.
// Only navigation actions are examined; requests for new windows are dealt with in OnCreate.
gboolean Browser::OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    self->nextNavigationUserInitiated_ = webkit_navigation_action_is_user_gesture(action);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = uri != nullptr ? uri : "";
    const std::string translated = SchemeAddress::ToEngine(target);
    if (translated != target) {
        // A page linked to a file:/// address: pages live on the page scheme,
        // so the address is taken there instead.
        webkit_policy_decision_ignore(decision);
        // This load comes back through the same handler. ToEngine must therefore return an already
        // translated address unchanged, or the ignoring and reloading would never end.
        webkit_web_view_load_uri(view, translated.c_str());
        return TRUE;
    }
    return FALSE;
}

// WebKit reports a load as started, perhaps redirected, committed and finished. A load that fails
// early skips the commit but still finishes, so completion is raised in that one place. The id
// rises by one at the start, and all events of the load share it.
void Browser::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    // A handler may release the last outside reference to the browser. This one keeps the object
    // valid until the function returns.
    const ComPtr<Browser> keepAlive(self);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        ++self->navigationId_;
        // The state is reset before the event is raised, so a failure recorded because a handler
        // cancels the load is not wiped out afterwards.
        self->navigationFailed_ = false;
        self->navigationError_ = UnknownError;
        self->navigationCommitted_ = false;
        self->RaiseNavigationStarting(false);
        break;
    case WEBKIT_LOAD_REDIRECTED:
        self->RaiseNavigationStarting(true);
        break;
    case WEBKIT_LOAD_COMMITTED:
        self->navigationCommitted_ = true;
        // Whatever is still queued was meant for the previous document and must not reach the new
        // one.
        self->pageMessages_->Discard();
        if (!self->contentLoading_.Empty()) {
            auto args = MakeComObject<ContentLoadingArgs, ContentLoadingArgs>();
            args->navigationId = self->navigationId_;
            self->contentLoading_.Raise(
                self->AsWebView(), static_cast<ICoreWebView2ContentLoadingEventArgs*>(args.Get()));
        }
        break;
    case WEBKIT_LOAD_FINISHED:
        // A load that failed before its commit never passed the case above. Setting the flag here
        // keeps later address changes from being taken for a new document.
        self->navigationCommitted_ = true;
        self->nextNavigationUserInitiated_ = false;
        self->RaiseNavigationCompleted(!self->navigationFailed_, self->navigationError_);
        break;
    }
}

// This only records the failure. WebKit reports the load as finished afterwards, and OnLoadChanged
// then raises NavigationCompleted once with what is stored here: a refused connection, for
// example, gives false with 12.
gboolean Browser::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                               gpointer data) {
    auto* self = static_cast<Browser*>(data);
    self->navigationFailed_ = true;
    self->navigationError_ = WebErrorStatusOf(error);
    // TRUE keeps WebKit's own error page away.
    return self->settings_->builtInErrorPageEnabled ? FALSE : TRUE;
}

// The address counts as a new document's only while a load is running and has not committed. If a
// script changes the address while a committed page is still fetching images, the view is loading
// but the flag is set, so the result is false.
void Browser::OnUriChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    if (self->sourceChanged_.Empty()) {
        return;
    }
    const ComPtr<Browser> keepAlive(self);
    auto args = MakeComObject<SourceChangedArgs, SourceChangedArgs>();
    // A change outside a load is the same document (history API, fragment).
    args->isNewDocument = webkit_web_view_is_loading(view) && !self->navigationCommitted_;
    self->sourceChanged_.Raise(self->AsWebView(),
                               static_cast<ICoreWebView2SourceChangedEventArgs*>(args.Get()));
}

void Browser::OnTitleChanged(WebKitWebView*, GParamSpec*, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    const ComPtr<Browser> keepAlive(self);
    // The event carries no data, hence the null arguments. Handlers read the new title through
    // get_DocumentTitle.
    self->documentTitleChanged_.Raise(self->AsWebView(), static_cast<IUnknown*>(nullptr));
}

// Handlers get no details of the change and ask get_CanGoBack and get_CanGoForward for the new
// state.
void Browser::OnHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer,
                               gpointer data) {
    auto* self = static_cast<Browser*>(data);
    const ComPtr<Browser> keepAlive(self);
    self->historyChanged_.Raise(self->AsWebView(), static_cast<IUnknown*>(nullptr));
}

// Returns true only if a handler marked the request as handled; without handlers it is false. Both
// callers, OnCreate and OnScriptMessage, hold a reference to the browser during the call.
bool Browser::RaiseNewWindowRequested(const std::string& uri, bool isUserInitiated) {
    if (newWindowRequested_.Empty()) {
        return false;
    }
    auto args = MakeComObject<NewWindowRequestedArgs, NewWindowRequestedArgs>();
    args->uri = uri;
    args->isUserInitiated = isUserInitiated;
    newWindowRequested_.Raise(AsWebView(),
                              static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args.Get()));
    return args->handled;
}

// Returning null tells WebKit that no window opens. Otherwise WebKit loads the address into the
// returned view, which is why OpenPopup loads nothing.
GtkWidget* Browser::OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    const ComPtr<Browser> keepAlive(self);
    const char* rawUri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = rawUri != nullptr ? rawUri : "";
    const std::string uri = SchemeAddress::FromEngine(target);
    const bool userGesture = webkit_navigation_action_is_user_gesture(action);
    // WebKit names no frame that asked. The app's top document asks for its
    // own addresses through the page object (see PageScripts); a script's
    // window.open of one that arrives here comes from some frame, maybe a
    // foreign one, and opens nothing. A user's click still does.
    const bool appAddress =
        uri != target || Shared::Unicode::AsciiStartsWithIgnoringCase(target, "file:");
    // A script opening a file: address without a gesture stops here, and no event is raised. The
    // same address opened by a click goes on to the handlers.
    if (appAddress && !userGesture) {
        return nullptr;
    }
    // Besides taking the request over, a handler may have closed the browser, and then no popup is
    // made from its view.
    if (self->RaiseNewWindowRequested(uri, userGesture) || !self->IsOpen()) {
        return nullptr;
    }
    return OpenPopup(view);
}

} // namespace Vantrel::Engine::WebKitGtk
