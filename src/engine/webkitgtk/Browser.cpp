#include "engine/webkitgtk/Browser.hpp"

#include "engine/webkitgtk/BoundedWebView.hpp"
#include "engine/webkitgtk/EngineContext.hpp"
#include "engine/webkitgtk/PageScripts.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"

#include <algorithm>

namespace Vantrel::Engine::WebKitGtk {

namespace {

GQuark BrowserQuark() {
    static const GQuark quark = g_quark_from_static_string("vantrel-browser");
    return quark;
}

} // namespace

HRESULT Browser::Create(GtkWidget* parent, ComPtr<Browser>& browser) {
    browser = MakeComObject<Browser, Browser>();
    const HRESULT result = browser->Open(parent);
    if (FAILED(result)) {
        browser = nullptr;
    }
    return result;
}

Browser* Browser::FromWebView(WebKitWebView* view) {
    if (view == nullptr) {
        return nullptr;
    }
    return static_cast<Browser*>(g_object_get_qdata(G_OBJECT(view), BrowserQuark()));
}

HRESULT Browser::Open(GtkWidget* parent) {
    contentManager_.reset(webkit_user_content_manager_new());
    names_ = PageScripts::MakeSharedNames();
    if (!webkit_user_content_manager_register_script_message_handler_in_world(
            contentManager_.get(), names_.handler.c_str(), PageScripts::BridgeWorld)) {
        return E_FAIL;
    }
    // Both halves only in the top frame of the app's own pages; the page
    // object comes first, so the scripts added later find it.
    const gchar* const appPages[] = {SchemeAddress::AppPagesPattern, nullptr};
    const std::string pageObject = PageScripts::WebViewObjectScript(names_);
    const std::string bridge = PageScripts::BridgeScript(names_);
    const UserScriptPtr scripts[] = {
        UserScriptPtr(
            webkit_user_script_new(pageObject.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, appPages, nullptr)),
        UserScriptPtr(
            webkit_user_script_new_for_world(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                             PageScripts::BridgeWorld, appPages, nullptr))};
    for (const UserScriptPtr& script : scripts) {
        webkit_user_content_manager_add_script(contentManager_.get(), script.get());
    }
    mediaServer_ = MediaServer::Start(
        [this](const std::string& address, const std::string& method, const HeaderList& headers) {
            return AnswerResourceRequest(address, method, headers);
        });
    if (mediaServer_) {
        // In every frame of the app's pages, where media elements may be.
        const std::string media = MediaAddressScript(mediaServer_->Prefix());
        const UserScriptPtr mediaScript(
            webkit_user_script_new(media.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, appPages, nullptr));
        webkit_user_content_manager_add_script(contentManager_.get(), mediaScript.get());
    }

    const EngineContext::BrowserSwitches& switches = EngineContext::Switches();
    const GObjectPtr<WebKitWebsitePolicies> policies(webkit_website_policies_new_with_policies(
        "autoplay",
        switches.autoplayWithoutGesture ? WEBKIT_AUTOPLAY_ALLOW
                                        : WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND,
        nullptr));
    GtkWidget* widget = GTK_WIDGET(g_object_new(
        BoundedWebViewType(), "web-context", EngineContext::Shared(), "user-content-manager",
        contentManager_.get(), "website-policies", policies.get(), nullptr));
    view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(widget)));
    WebKitSettings* webSettings = webkit_web_view_get_settings(view_.get());
    if (switches.disableWebSecurity) {
        webkit_settings_set_disable_web_security(webSettings, TRUE);
    }
    // WebView2 starts with its developer tools available, and every
    // window.open reaches the new-window handlers rather than a popup
    // blocker.
    webkit_settings_set_enable_developer_extras(webSettings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(webSettings, TRUE);
    settings_ = MakeComObject<Settings, Settings>(webSettings);
    pageMessages_.emplace(view_.get(), names_.dispatcher);
    cancellable_.reset(g_cancellable_new());
    g_object_set_qdata(G_OBJECT(view_.get()), BrowserQuark(), this);
    ConnectSignals();

    GtkAllocation area{};
    gtk_widget_get_allocation(parent, &area);
    if (area.width > 1 && area.height > 1) {
        bounds_ = RECT{0, 0, area.width, area.height};
    }
    Place(parent);
    ShowViewWhenDrawable();
    return S_OK;
}

void Browser::Place(GtkWidget* parent) {
    parent_ = ShareObject(parent);
    gtk_container_add(GTK_CONTAINER(parent), GTK_WIDGET(view_.get()));
    gtk_widget_queue_allocate(parent);
}

void Browser::Unplace() {
    if (!parent_) {
        return;
    }
    GtkWidget* widget = GTK_WIDGET(view_.get());
    if (gtk_widget_get_parent(widget) == parent_.get()) {
        gtk_container_remove(GTK_CONTAINER(parent_.get()), widget);
    }
    parent_.reset();
}

std::optional<GtkAllocation> Browser::ViewArea() const {
    GtkWidget* widget = GTK_WIDGET(view_.get());
    GtkWidget* parent = parent_.get();
    if (!IsOpen() || parent == nullptr || gtk_widget_get_parent(widget) != parent) {
        return std::nullopt;
    }
    // No size is requested, so the container (and the window) can still
    // shrink below the bounds; the view is only never made smaller than its
    // minimum.
    GtkRequisition minimum{};
    gtk_widget_get_preferred_size(widget, &minimum, nullptr);
    GtkAllocation area{bounds_.left, bounds_.top,
                       std::max(minimum.width, bounds_.right - bounds_.left),
                       std::max(minimum.height, bounds_.bottom - bounds_.top)};
    // Children of a container without a window of its own are placed in
    // the coordinates of the window it draws into.
    if (!gtk_widget_get_has_window(parent)) {
        GtkAllocation parentArea{};
        gtk_widget_get_allocation(parent, &parentArea);
        area.x += parentArea.x;
        area.y += parentArea.y;
    }
    return area;
}

Browser::~Browser() {
    Shutdown();
}

void Browser::Shutdown() {
    closed_ = true;
    mediaServer_.reset();
    if (cancellable_) {
        g_cancellable_cancel(cancellable_.get());
    }
    pageMessages_.reset();
    if (view_) {
        WebKitWebView* view = view_.get();
        g_signal_handlers_disconnect_by_data(view, this);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view), this);
        g_object_set_qdata(G_OBJECT(view), BrowserQuark(), nullptr);
        parent_.reset();
        if (!gtk_widget_in_destruction(GTK_WIDGET(view))) {
            gtk_widget_destroy(GTK_WIDGET(view));
        }
        view_.reset();
    }
    if (contentManager_) {
        g_signal_handlers_disconnect_by_data(contentManager_.get(), this);
        webkit_user_content_manager_unregister_script_message_handler_in_world(
            contentManager_.get(), names_.handler.c_str(), PageScripts::BridgeWorld);
        contentManager_.reset();
    }
    navigationStarting_.Clear();
    contentLoading_.Clear();
    sourceChanged_.Clear();
    historyChanged_.Clear();
    navigationCompleted_.Clear();
    scriptDialogOpening_.Clear();
    permissionRequested_.Clear();
    processFailed_.Clear();
    webMessageReceived_.Clear();
    newWindowRequested_.Clear();
    documentTitleChanged_.Clear();
    fullScreenChanged_.Clear();
    webResourceRequested_.Clear();
    windowCloseRequested_.Clear();
    zoomFactorChanged_.Clear();
    gotFocus_.Clear();
    lostFocus_.Clear();
    acceleratorKeyPressed_.Clear();
}

void Browser::OnDestroyed(GtkWidget*, gpointer data) {
    // The parent went away with the view in it: the browser is closed.
    static_cast<Browser*>(data)->Shutdown();
}

// ---------------------------------------------------------------------------
// ICoreWebView2Controller

HRESULT Browser::get_IsVisible(BOOL* isVisible) {
    if (isVisible == nullptr) {
        return E_POINTER;
    }
    *isVisible = visible_ ? TRUE : FALSE;
    return S_OK;
}

HRESULT Browser::put_IsVisible(BOOL isVisible) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    visible_ = isVisible != FALSE;
    ShowViewWhenDrawable();
    gtk_widget_queue_allocate(parent_.get());
    return S_OK;
}

HRESULT Browser::get_Bounds(RECT* bounds) {
    if (bounds == nullptr) {
        return E_POINTER;
    }
    *bounds = bounds_;
    return S_OK;
}

HRESULT Browser::put_Bounds(RECT bounds) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    bounds_ = bounds;
    // Taken in the container's next layout pass, never allocated here: the
    // control calls this from its own size-allocate handler, and a view
    // allocated from inside that pass kept its new size in GTK while its
    // page stayed at the former one (the busy bar's strip).
    ShowViewWhenDrawable();
    gtk_widget_queue_allocate(parent_.get());
    return S_OK;
}

void Browser::ShowViewWhenDrawable() {
    // A web view shown at an empty size (a control whose size is not known
    // yet) can leave WebKit waiting for a frame that is never drawn: the
    // page then loads and runs but is never painted, at any later size.
    // It is shown once it has an area to draw in.
    const bool drawable = bounds_.right > bounds_.left && bounds_.bottom > bounds_.top;
    gtk_widget_set_visible(GTK_WIDGET(view_.get()), visible_ && drawable);
}

HRESULT Browser::get_ZoomFactor(double* zoomFactor) {
    if (zoomFactor == nullptr) {
        return E_POINTER;
    }
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    *zoomFactor = webkit_web_view_get_zoom_level(view_.get());
    return S_OK;
}

HRESULT Browser::put_ZoomFactor(double zoomFactor) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    if (!(zoomFactor > 0.0)) {
        return E_INVALIDARG;
    }
    webkit_web_view_set_zoom_level(view_.get(), zoomFactor);
    return S_OK;
}

HRESULT Browser::SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) {
    const HRESULT result = put_ZoomFactor(zoomFactor);
    return FAILED(result) ? result : put_Bounds(bounds);
}

HRESULT Browser::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
    return S_OK;
}

HRESULT Browser::add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                                       EventRegistrationToken* token) {
    return zoomFactorChanged_.Add(handler, token);
}
HRESULT Browser::remove_ZoomFactorChanged(EventRegistrationToken token) {
    return zoomFactorChanged_.Remove(token);
}
// WebKitGTK keeps Tab inside the page and never says it wants to leave.
HRESULT Browser::add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler*,
                                        EventRegistrationToken*) {
    return E_NOTIMPL;
}
HRESULT Browser::remove_MoveFocusRequested(EventRegistrationToken) {
    return E_NOTIMPL;
}
HRESULT Browser::add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                              EventRegistrationToken* token) {
    return gotFocus_.Add(handler, token);
}
HRESULT Browser::remove_GotFocus(EventRegistrationToken token) {
    return gotFocus_.Remove(token);
}
HRESULT Browser::add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                               EventRegistrationToken* token) {
    return lostFocus_.Add(handler, token);
}
HRESULT Browser::remove_LostFocus(EventRegistrationToken token) {
    return lostFocus_.Remove(token);
}
HRESULT Browser::add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                           EventRegistrationToken* token) {
    return acceleratorKeyPressed_.Add(handler, token);
}
HRESULT Browser::remove_AcceleratorKeyPressed(EventRegistrationToken token) {
    return acceleratorKeyPressed_.Remove(token);
}

HRESULT Browser::get_ParentWindow(HWND* parentWindow) {
    if (parentWindow == nullptr) {
        return E_POINTER;
    }
    *parentWindow = reinterpret_cast<HWND>(parent_.get());
    return S_OK;
}

HRESULT Browser::put_ParentWindow(HWND parentWindow) {
    auto* parent = reinterpret_cast<GtkWidget*>(parentWindow);
    if (parent == nullptr || !GTK_IS_CONTAINER(parent)) {
        return E_INVALIDARG;
    }
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    // view_ keeps the view alive between the two containers.
    Unplace();
    Place(parent);
    return S_OK;
}

HRESULT Browser::NotifyParentWindowPositionChanged() {
    return IsOpen() ? S_OK : InvalidStateResult;
}

HRESULT Browser::Close() {
    if (closed_) {
        return S_OK;
    }
    // A handler may drop the last reference while this runs.
    const ComPtr<Browser> keepAlive(this);
    Shutdown();
    return S_OK;
}

HRESULT Browser::get_CoreWebView2(ICoreWebView2** coreWebView2) {
    if (coreWebView2 == nullptr) {
        return E_POINTER;
    }
    if (closed_) {
        *coreWebView2 = nullptr;
        return InvalidStateResult;
    }
    *coreWebView2 = AsWebView();
    AddRef();
    return S_OK;
}

HRESULT Browser::get_Settings(ICoreWebView2Settings** settings) {
    if (settings == nullptr) {
        return E_POINTER;
    }
    return ComPtr<ICoreWebView2Settings>(settings_).CopyTo(settings);
}

} // namespace Vantrel::Engine::WebKitGtk
