// The fake controller: placement, zoom, focus and the events it raises.

#include "engine/fake/FakeCalls.hpp"

namespace Vantrel::Engine::Fake {

// The web view is created together with the controller and never replaced here, so
// get_CoreWebView2 hands out the same object throughout.
FakeController::FakeController(HWND parent)
    : parentWindow(parent), webView(MakeComObject<FakeWebView, FakeWebView>()) {}

// Defines the add and remove methods for one event. Name goes into the method names and the call
// text, while Source is the member that keeps the handlers and gives out the tokens. Removing uses
// VTL_ENTER, as Close does; the controller's other interface methods use VTL_ENTER_OPEN.
#define VTL_CONTROLLER_EVENT(Name, Source, Handler)                                                \
    HRESULT FakeController::add_##Name(Handler* handler, EventRegistrationToken* token) {          \
        VTL_ENTER_OPEN("ICoreWebView2Controller::add_" #Name, "");                                 \
        return Source.Add(handler, token);                                                         \
    }                                                                                              \
    HRESULT FakeController::remove_##Name(EventRegistrationToken token) {                          \
        VTL_ENTER("ICoreWebView2Controller::remove_" #Name, std::to_string(token.value));          \
        return Source.Remove(token);                                                               \
    }

VTL_CONTROLLER_EVENT(ZoomFactorChanged, zoomFactorChanged,
                     ICoreWebView2ZoomFactorChangedEventHandler)
VTL_CONTROLLER_EVENT(MoveFocusRequested, moveFocusRequested,
                     ICoreWebView2MoveFocusRequestedEventHandler)
VTL_CONTROLLER_EVENT(GotFocus, gotFocus, ICoreWebView2FocusChangedEventHandler)
VTL_CONTROLLER_EVENT(LostFocus, lostFocus, ICoreWebView2FocusChangedEventHandler)
VTL_CONTROLLER_EVENT(AcceleratorKeyPressed, acceleratorKeyPressed,
                     ICoreWebView2AcceleratorKeyPressedEventHandler)

#undef VTL_CONTROLLER_EVENT

HRESULT FakeController::get_IsVisible(BOOL* value) {
    VTL_ENTER_OPEN("ICoreWebView2Controller::get_IsVisible", "");
    return Answer(value, isVisible);
}

HRESULT FakeController::put_IsVisible(BOOL value) {
    // Any nonzero BOOL is written as "true", but the field keeps the value exactly as passed.
    VTL_ENTER_OPEN("ICoreWebView2Controller::put_IsVisible", value ? "true" : "false");
    isVisible = value;
    return S_OK;
}

HRESULT FakeController::get_Bounds(RECT* value) {
    VTL_ENTER_OPEN("ICoreWebView2Controller::get_Bounds", "");
    return Answer(value, bounds);
}

HRESULT FakeController::put_Bounds(RECT value) {
    // The text lists the edges in the order left, top, right, bottom, not a width and height: a
    // rectangle from 10,20 to 110,70 gives "10,20,110,70".
    VTL_ENTER_OPEN("ICoreWebView2Controller::put_Bounds",
                   std::to_string(value.left) + "," + std::to_string(value.top) + "," +
                       std::to_string(value.right) + "," + std::to_string(value.bottom));
    bounds = value;
    return S_OK;
}

HRESULT FakeController::get_ZoomFactor(double* value) {
    VTL_ENTER_OPEN("ICoreWebView2Controller::get_ZoomFactor", "");
    return Answer(value, zoomFactor);
}

HRESULT FakeController::put_ZoomFactor(double value) {
    // std::to_string writes six decimals, so a factor of 1.25 appears as "1.250000". Code that
    // compares the text has to expect that form.
    VTL_ENTER_OPEN("ICoreWebView2Controller::put_ZoomFactor", std::to_string(value));
    // Storing the factor does not notify the handlers; RaiseZoomFactorChanged has to be called
    // separately for that.
    zoomFactor = value;
    return S_OK;
}

HRESULT FakeController::SetBoundsAndZoomFactor(RECT newBounds, double newZoomFactor) {
    // Neither the rectangle nor the factor is put in the call text here, unlike in the two single
    // setters. The new values can be read back through get_Bounds and get_ZoomFactor.
    VTL_ENTER_OPEN("ICoreWebView2Controller::SetBoundsAndZoomFactor", "");
    bounds = newBounds;
    zoomFactor = newZoomFactor;
    return S_OK;
}

HRESULT FakeController::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    // The reason is passed on as its numeric enum value. No focus event follows from this call;
    // RaiseGotFocus and RaiseLostFocus do that on their own.
    VTL_ENTER_OPEN("ICoreWebView2Controller::MoveFocus", std::to_string(reason));
    return S_OK;
}

HRESULT FakeController::get_ParentWindow(HWND* value) {
    VTL_ENTER_OPEN("ICoreWebView2Controller::get_ParentWindow", "");
    return Answer(value, parentWindow);
}

HRESULT FakeController::put_ParentWindow(HWND value) {
    VTL_ENTER_OPEN("ICoreWebView2Controller::put_ParentWindow", "");
    parentWindow = value;
    return S_OK;
}

HRESULT FakeController::NotifyParentWindowPositionChanged() {
    VTL_ENTER_OPEN("ICoreWebView2Controller::NotifyParentWindowPositionChanged", "");
    return S_OK;
}

HRESULT FakeController::Close() {
    VTL_ENTER("ICoreWebView2Controller::Close", "");
    // The web view has its own flag, since a caller may hold it apart from the controller, so both
    // must be set together. Handlers stay registered and still count in RegisteredHandlerCount.
    closed = true;
    webView->closed = true;
    return S_OK;
}

HRESULT FakeController::get_CoreWebView2(ICoreWebView2** value) {
    VTL_ENTER_OPEN("ICoreWebView2Controller::get_CoreWebView2", "");
    // The null test stands here because this getter does not go through Answer as the others do.
    if (value == nullptr) {
        return E_POINTER;
    }
    return ComPtr<ICoreWebView2>(webView).CopyTo(value);
}

void FakeController::RaiseZoomFactorChanged() {
    // The event carries no data, so its arguments are a typed null pointer. A handler that wants
    // the factor must ask the sender, and raising the event leaves the stored factor as it was.
    zoomFactorChanged.Raise(this, static_cast<IUnknown*>(nullptr));
}
void FakeController::RaiseGotFocus() {
    gotFocus.Raise(this, static_cast<IUnknown*>(nullptr));
}
void FakeController::RaiseLostFocus() {
    lostFocus.Raise(this, static_cast<IUnknown*>(nullptr));
}

namespace {
// Carries one focus request to the handlers and their answer back. The flag starts as FALSE, so a
// request that no handler marks counts as unhandled.
class FakeMoveFocusRequestedArgs final
    : public ComObject<ICoreWebView2MoveFocusRequestedEventArgs> {
  public:
    explicit FakeMoveFocusRequestedArgs(COREWEBVIEW2_MOVE_FOCUS_REASON value) : reason(value) {}
    COREWEBVIEW2_MOVE_FOCUS_REASON reason;
    BOOL handled = FALSE;
    HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_MOVE_FOCUS_REASON* value) override {
        VTL_ENTER("ICoreWebView2MoveFocusRequestedEventArgs::get_Reason", "");
        return Answer(value, reason);
    }
    // Unlike the other two methods, this one answers without going through VTL_ENTER.
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { return Answer(value, handled); }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
        VTL_ENTER("ICoreWebView2MoveFocusRequestedEventArgs::put_Handled",
                  value ? "true" : "false");
        handled = value;
        return S_OK;
    }
};
} // namespace

bool FakeController::RaiseMoveFocusRequested(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    // The local pointer keeps the arguments alive past Raise, because the answer is read from them
    // afterwards. Only a put_Handled call made before Raise returns can change the outcome.
    auto args = MakeComObject<FakeMoveFocusRequestedArgs, FakeMoveFocusRequestedArgs>(reason);
    moveFocusRequested.Raise(static_cast<ICoreWebView2Controller*>(this),
                             static_cast<ICoreWebView2MoveFocusRequestedEventArgs*>(args.Get()));
    // Unhandled, WebView2 moves the focus itself, to the next tab stop of the
    // parent window or round within the page.
    if (args->handled == FALSE) {
        // Counts the requests left to WebView2. With no handler registered, one call takes the
        // counter from 0 to 1 and returns false; if a handler sets TRUE, the counter stays and the
        // result is true.
        ++focusMovesOfItsOwn;
        return false;
    }
    return true;
}

// Returns the argument object itself rather than a bool, so the caller can inspect what the
// handlers left in it after the event.
ComPtr<FakeAcceleratorKeyPressedArgs>
FakeController::RaiseAcceleratorKeyPressed(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey,
                                           INT lParam) {
    auto args = MakeComObject<FakeAcceleratorKeyPressedArgs, FakeAcceleratorKeyPressedArgs>();
    // The key data must be filled in before Raise, since handlers read it while the event runs.
    args->kind = kind;
    args->virtualKey = virtualKey;
    args->lParam = lParam;
    acceleratorKeyPressed.Raise(
        static_cast<ICoreWebView2Controller*>(this),
        static_cast<ICoreWebView2AcceleratorKeyPressedEventArgs*>(args.Get()));
    return args;
}

// Adds up the controller's five events and leaves out handlers on the web view. Two zoom handlers
// and one for GotFocus give 3, so a caller can check whether its handlers were all removed.
std::size_t FakeController::RegisteredHandlerCount() const {
    return zoomFactorChanged.Count() + moveFocusRequested.Count() + gotFocus.Count() +
           lostFocus.Count() + acceleratorKeyPressed.Count();
}

} // namespace Vantrel::Engine::Fake
