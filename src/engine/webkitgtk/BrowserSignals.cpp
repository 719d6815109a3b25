// The rest of what WebKit and GTK report about the view: dialogs,
// permissions, the web process, full screen, closing, focus, keys and zoom.

#include "engine/webkitgtk/Browser.hpp"
#include "engine/webkitgtk/EventArgs.hpp"
#include "engine/webkitgtk/KeyCodes.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"

#include <algorithm>

namespace Vantrel::Engine::WebKitGtk {

namespace {

// COREWEBVIEW2_PROCESS_FAILED_KIND values.
constexpr COREWEBVIEW2_PROCESS_FAILED_KIND RenderProcessExited = 1;
// The process still exists but has stopped answering. Nothing here reports a recovery:
// OnResponsiveChanged returns early when the property turns true again.
constexpr COREWEBVIEW2_PROCESS_FAILED_KIND RenderProcessUnresponsive = 2;

// The zoom range and step of WebView2's own zoom control.
constexpr double MinimumZoom = 0.25;
constexpr double MaximumZoom = 5.0;
// The step is a factor, not an amount added: 1.0 goes to 1.1, then 1.21, and one step back divides
// again. At the limits the result is cut, so 4.8 goes to 5.0 instead of 5.28.
constexpr double ZoomStep = 1.1;

// Goes through SchemeAddress::FromEngine, so handlers get the translated address and not WebKit's
// own spelling of it. A view with no address yet returns null, which must not reach a std::string.
std::string SourceOf(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return SchemeAddress::FromEngine(uri != nullptr ? uri : "about:blank");
}

// Alert leaves the switch and shares the last return, so a dialog type outside these four is also
// reported as an alert. With no default label, a compiler can warn when the enumeration gains a
// value.
COREWEBVIEW2_SCRIPT_DIALOG_KIND DialogKindOf(WebKitScriptDialogType type) {
    switch (type) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        return COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        return COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        return COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
        break;
    }
    return COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
}

// Video is tested first, so a request for camera and microphone together is reported as a camera
// request. The unknown kind is not reached from OnPermissionRequest, because
// AskedByTopDocumentsOrigin lets through just the three types tested here; a type added there
// needs a kind here too.
COREWEBVIEW2_PERMISSION_KIND PermissionKindOf(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) {
        return COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION;
    }
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
        return COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS;
    }
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        return webkit_user_media_permission_is_for_video_device(
                   WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request))
                   ? COREWEBVIEW2_PERMISSION_KIND_CAMERA
                   : COREWEBVIEW2_PERMISSION_KIND_MICROPHONE;
    }
    return COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
}

// WebKit does not say which frame a request comes from. Location, camera,
// microphone, screen and notifications it refuses by itself to frames of
// another origin than the top document's (unless the top document delegates
// them by an iframe's `allow`), so these are the top document's to answer.
// For any other kind the asker is unknown: WebKit's own handling decides.
bool AskedByTopDocumentsOrigin(WebKitPermissionRequest* request) {
    return WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request) ||
           WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) ||
           WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request);
}

} // namespace

// Needs view_, contentManager_ and names_ to be set already. GLib stores `this` as a bare pointer
// and takes no reference, so the connections must not outlive the Browser. Each callback gets that
// pointer back as its last argument, and its signature has to match its signal exactly: G_CALLBACK
// casts the type away, so the compiler reports no mismatch.
void Browser::ConnectSignals() {
    WebKitWebView* view = view_.get();
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(OnUriChanged), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(OnTitleChanged), this);
    g_signal_connect(view, "notify::zoom-level", G_CALLBACK(OnZoomChanged), this);
    g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
    g_signal_connect(view, "permission-request", G_CALLBACK(OnPermissionRequest), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);
    g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(OnResponsiveChanged),
                     this);
    g_signal_connect(view, "enter-fullscreen", G_CALLBACK(OnEnterFullScreen), this);
    g_signal_connect(view, "leave-fullscreen", G_CALLBACK(OnLeaveFullScreen), this);
    g_signal_connect(view, "close", G_CALLBACK(OnCloseRequested), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(OnContextMenu), this);
    g_signal_connect(view, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_signal_connect(view, "focus-out-event", G_CALLBACK(OnFocusOut), this);
    // Press and release share one callback, which tells them apart by the event's type.
    g_signal_connect(view, "key-press-event", G_CALLBACK(OnKeyEvent), this);
    g_signal_connect(view, "key-release-event", G_CALLBACK(OnKeyEvent), this);
    g_signal_connect(view, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(view, "destroy", G_CALLBACK(OnDestroyed), this);
    // The history is an object of its own with its own signal; the view does not emit this one.
    g_signal_connect(webkit_web_view_get_back_forward_list(view), "changed",
                     G_CALLBACK(OnHistoryChanged), this);
    // The part after "::" is the signal's detail. It limits the callback to messages posted to the
    // handler of that name, and the content manager emits them, not the view.
    const std::string messageSignal = "script-message-received::" + names_.handler;
    g_signal_connect(contentManager_.get(), messageSignal.c_str(), G_CALLBACK(OnScriptMessage),
                     this);
}

HRESULT Browser::add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                                         EventRegistrationToken* token) {
    return scriptDialogOpening_.Add(handler, token);
}
HRESULT Browser::remove_ScriptDialogOpening(EventRegistrationToken token) {
    return scriptDialogOpening_.Remove(token);
}
// Having a handler changes behaviour: while the list is empty, OnPermissionRequest leaves the
// request to WebKit without building any arguments.
HRESULT Browser::add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                         EventRegistrationToken* token) {
    return permissionRequested_.Add(handler, token);
}
HRESULT Browser::remove_PermissionRequested(EventRegistrationToken token) {
    return permissionRequested_.Remove(token);
}
HRESULT Browser::add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                   EventRegistrationToken* token) {
    return processFailed_.Add(handler, token);
}
HRESULT Browser::remove_ProcessFailed(EventRegistrationToken token) {
    return processFailed_.Remove(token);
}
HRESULT Browser::add_ContainsFullScreenElementChanged(
    ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
    EventRegistrationToken* token) {
    return fullScreenChanged_.Add(handler, token);
}
HRESULT Browser::remove_ContainsFullScreenElementChanged(EventRegistrationToken token) {
    return fullScreenChanged_.Remove(token);
}
// On either failure the caller's variable is left unwritten, so the result must be checked before
// the value is used.
HRESULT Browser::get_ContainsFullScreenElement(BOOL* containsFullScreenElement) {
    if (containsFullScreenElement == nullptr) {
        return E_POINTER;
    }
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    *containsFullScreenElement = fullScreen_ ? TRUE : FALSE;
    return S_OK;
}
HRESULT Browser::add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                          EventRegistrationToken* token) {
    return windowCloseRequested_.Add(handler, token);
}
HRESULT Browser::remove_WindowCloseRequested(EventRegistrationToken token) {
    return windowCloseRequested_.Remove(token);
}

// Returning FALSE lets WebKit show its own dialog; TRUE says the dialog is dealt with. The answer
// is read from the arguments as soon as Raise returns, so a handler has to fill them in before
// then.
gboolean Browser::OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    if (self->settings_->defaultScriptDialogsEnabled) {
        return FALSE;
    }
    // Without the default dialogs the handlers answer the dialog; with no
    // handler it is dismissed.
    const ComPtr<Browser> keepAlive(self);
    auto args = MakeComObject<ScriptDialogOpeningArgs, ScriptDialogOpeningArgs>();
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    args->uri = SourceOf(view);
    args->kind = DialogKindOf(type);
    const char* message = webkit_script_dialog_get_message(dialog);
    args->message = message != nullptr ? message : "";
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        const char* defaultText = webkit_script_dialog_prompt_get_default_text(dialog);
        args->defaultText = defaultText != nullptr ? defaultText : "";
    }
    self->scriptDialogOpening_.Raise(
        self->AsWebView(), static_cast<ICoreWebView2ScriptDialogOpeningEventArgs*>(args.Get()));
    // Confirm and before-unload get the answer either way, yes or no. A prompt gets a text just
    // when it was accepted: left unset, the page's prompt() returns null, which a script can tell
    // from an accepted empty string.
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
        type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        webkit_script_dialog_confirm_set_confirmed(dialog, args->accepted);
    } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && args->accepted) {
        webkit_script_dialog_prompt_set_text(dialog, args->resultText.c_str());
    }
    return TRUE;
}

// A request ends in one of three ways: allowed, denied, or handed back to WebKit by returning
// FALSE. A handler that leaves the state at default thus has the same effect as no handler at all.
gboolean Browser::OnPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request,
                                      gpointer data) {
    auto* self = static_cast<Browser*>(data);
    if (self->permissionRequested_.Empty() || !AskedByTopDocumentsOrigin(request)) {
        return FALSE;
    }
    // A handler may release the last outside reference to this object while the event is being
    // raised. The local reference keeps it alive until the callback returns; the other callbacks
    // that raise events hold one for the same reason.
    const ComPtr<Browser> keepAlive(self);
    auto args = MakeComObject<PermissionRequestedArgs, PermissionRequestedArgs>();
    args->uri = SourceOf(view);
    args->kind = PermissionKindOf(request);
    self->permissionRequested_.Raise(
        self->AsWebView(), static_cast<ICoreWebView2PermissionRequestedEventArgs*>(args.Get()));
    switch (args->state) {
    case COREWEBVIEW2_PERMISSION_STATE_ALLOW:
        webkit_permission_request_allow(request);
        return TRUE;
    case COREWEBVIEW2_PERMISSION_STATE_DENY:
        webkit_permission_request_deny(request);
        return TRUE;
    case COREWEBVIEW2_PERMISSION_STATE_DEFAULT:
        break;
    }
    return FALSE;
}

// Every termination reason is reported as the same kind, since the reason is not looked at.
void Browser::OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                  gpointer data) {
    auto* self = static_cast<Browser*>(data);
    // Cleared before the check for handlers, so it happens with or without them. If it stayed
    // true, the next page to enter full screen would look like no change to SetFullScreen and
    // raise nothing. Setting the field directly raises no full-screen event here.
    self->fullScreen_ = false;
    if (self->processFailed_.Empty()) {
        return;
    }
    const ComPtr<Browser> keepAlive(self);
    auto args = MakeComObject<ProcessFailedArgs, ProcessFailedArgs>();
    args->kind = RenderProcessExited;
    self->processFailed_.Raise(self->AsWebView(),
                               static_cast<ICoreWebView2ProcessFailedEventArgs*>(args.Get()));
}

// The property notifies in both directions; just the turn to unresponsive is raised as a failure.
void Browser::OnResponsiveChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    if (webkit_web_view_get_is_web_process_responsive(view) || self->processFailed_.Empty()) {
        return;
    }
    const ComPtr<Browser> keepAlive(self);
    auto args = MakeComObject<ProcessFailedArgs, ProcessFailedArgs>();
    args->kind = RenderProcessUnresponsive;
    self->processFailed_.Raise(self->AsWebView(),
                               static_cast<ICoreWebView2ProcessFailedEventArgs*>(args.Get()));
}

// Raises the event for real changes only, so a leave signal arriving while the flag is already
// false is dropped.
void Browser::SetFullScreen(bool fullScreen) {
    if (fullScreen_ == fullScreen) {
        return;
    }
    // Stored before the event is raised: the event carries no arguments, so a handler has to call
    // get_ContainsFullScreenElement and must find the new state there.
    fullScreen_ = fullScreen;
    const ComPtr<Browser> keepAlive(this);
    fullScreenChanged_.Raise(AsWebView(), static_cast<IUnknown*>(nullptr));
}

gboolean Browser::OnEnterFullScreen(WebKitWebView*, gpointer data) {
    static_cast<Browser*>(data)->SetFullScreen(true);
    // FALSE lets WebKit carry on with its own full-screen handling; TRUE would block it.
    return FALSE;
}

gboolean Browser::OnLeaveFullScreen(WebKitWebView*, gpointer data) {
    static_cast<Browser*>(data)->SetFullScreen(false);
    return FALSE;
}

// Closes nothing itself. The host is told and decides what happens to the window.
void Browser::OnCloseRequested(WebKitWebView*, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    const ComPtr<Browser> keepAlive(self);
    self->windowCloseRequested_.Raise(self->AsWebView(), static_cast<IUnknown*>(nullptr));
}

// The sense is inverted: TRUE tells WebKit the menu is handled, which keeps it from appearing.
gboolean Browser::OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                gpointer data) {
    return static_cast<Browser*>(data)->settings_->defaultContextMenusEnabled ? FALSE : TRUE;
}

// The sender is the controller, not the web view, as for the other focus, key and zoom events.
// FALSE passes the event on, so WebKit still learns of the focus change.
gboolean Browser::OnFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    const ComPtr<Browser> keepAlive(self);
    self->gotFocus_.Raise(self->AsController(), static_cast<IUnknown*>(nullptr));
    return FALSE;
}

gboolean Browser::OnFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    const ComPtr<Browser> keepAlive(self);
    self->lostFocus_.Raise(self->AsController(), static_cast<IUnknown*>(nullptr));
    return FALSE;
}

// Expects a key press and an open view, both checked by OnKeyEvent. It returns true even when the
// zoom is already at its limit, so the page does not see the shortcut there either.
bool Browser::HandleZoomKey(const GdkEventKey* event) {
    if (!settings_->zoomControlEnabled || (event->state & GDK_CONTROL_MASK) == 0) {
        return false;
    }
    const double zoom = webkit_web_view_get_zoom_level(view_.get());
    switch (event->keyval) {
    case GDK_KEY_plus:
    // On many layouts plus is Shift with the equals key, so Ctrl with that key alone has to zoom
    // in as well.
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
        webkit_web_view_set_zoom_level(view_.get(), std::min(MaximumZoom, zoom * ZoomStep));
        return true;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
        webkit_web_view_set_zoom_level(view_.get(), std::max(MinimumZoom, zoom / ZoomStep));
        return true;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
        webkit_web_view_set_zoom_level(view_.get(), 1.0);
        return true;
    default:
        return false;
    }
}

// A key passes three stations: the host's accelerator handlers, the zoom shortcuts, then the page.
// TRUE stops it at the current one. Ctrl and plus, for example, is offered to the host first and
// changes the zoom only if no handler marks it handled.
gboolean Browser::OnKeyEvent(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    const ComPtr<Browser> keepAlive(self);
    const bool pressed = event->type == GDK_KEY_PRESS;
    const bool control = (event->state & GDK_CONTROL_MASK) != 0;
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    const unsigned virtualKey = KeyCodes::VirtualKeyOf(event->keyval);
    // The range covers the virtual keys F1 to F24; F5 is 0x74. These count as shortcuts without a
    // modifier, while other keys need Ctrl or Alt.
    const bool functionKey = virtualKey >= 0x70 && virtualKey <= 0x87;
    // Keys that can be shortcuts are offered to the host before the page.
    if (!self->acceleratorKeyPressed_.Empty() && virtualKey != 0 &&
        (control || alt || functionKey)) {
        auto args = MakeComObject<AcceleratorKeyPressedArgs, AcceleratorKeyPressedArgs>();
        args->kind = alt ? (pressed ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                    : COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP)
                         : (pressed ? COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN
                                    : COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP);
        args->virtualKey = virtualKey;
        // X keycodes are the kernel's scan codes plus 8.
        const unsigned scanCode = event->hardware_keycode >= 8 ? event->hardware_keycode - 8u : 0u;
        // Keycode 38 gives scan code 30. A keycode below 8 gives 0, as the unsigned subtraction
        // would otherwise wrap round to a huge number.
        args->lParam = KeyCodes::KeyDataOf(scanCode, alt, !pressed);
        args->physicalKeyStatus.RepeatCount = 1;
        args->physicalKeyStatus.ScanCode = scanCode;
        args->physicalKeyStatus.IsMenuKeyDown = alt ? TRUE : FALSE;
        args->physicalKeyStatus.WasKeyDown = pressed ? FALSE : TRUE;
        args->physicalKeyStatus.IsKeyReleased = pressed ? FALSE : TRUE;
        self->acceleratorKeyPressed_.Raise(
            self->AsController(),
            static_cast<ICoreWebView2AcceleratorKeyPressedEventArgs*>(args.Get()));
        if (args->handled) {
            return TRUE;
        }
    }
    // A handler may have closed the browser during Raise, so IsOpen is asked before HandleZoomKey
    // touches the view. Releases are left out, or one keystroke would zoom twice.
    return pressed && self->IsOpen() && self->HandleZoomKey(event) ? TRUE : FALSE;
}

gboolean Browser::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    if (!self->settings_->zoomControlEnabled || (event->state & GDK_CONTROL_MASK) == 0) {
        return FALSE;
    }
    double steps = 0.0;
    if (event->direction == GDK_SCROLL_UP) {
        steps = 1.0;
    } else if (event->direction == GDK_SCROLL_DOWN) {
        steps = -1.0;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
        // Smooth scrolling reports downward movement as positive, the opposite of the sign used
        // here. Just the sign of `steps` matters below, not its size.
        steps = -event->delta_y;
    }
    // Sideways scrolling has no vertical part and stays with the page, even with Ctrl held.
    if (steps == 0.0) {
        return FALSE;
    }
    const double zoom =
        webkit_web_view_get_zoom_level(self->view_.get()) * (steps > 0 ? ZoomStep : 1.0 / ZoomStep);
    // One clamp serves both directions: 0.26 zoomed out would be about 0.236 and becomes 0.25.
    webkit_web_view_set_zoom_level(self->view_.get(), std::clamp(zoom, MinimumZoom, MaximumZoom));
    return TRUE;
}

// Setting the level makes the property notify, so keys, wheel and any other caller all arrive
// here. Code that sets the zoom must not raise the event itself, or handlers would hear of it
// twice.
void Browser::OnZoomChanged(WebKitWebView*, GParamSpec*, gpointer data) {
    auto* self = static_cast<Browser*>(data);
    const ComPtr<Browser> keepAlive(self);
    self->zoomFactorChanged_.Raise(self->AsController(), static_cast<IUnknown*>(nullptr));
}

} // namespace Vantrel::Engine::WebKitGtk
