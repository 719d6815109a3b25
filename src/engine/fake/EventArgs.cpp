// The argument objects of the events the fake raises that tests read back.

#include "engine/fake/FakeCalls.hpp"

namespace Vantrel::Engine::Fake {

// Lets event handlers read and answer what a test has put into plain public fields. Getters copy a
// field out through Answer or AnswerString, setters store the handler's decision in the same
// object, and the code that raised the event reads it from there afterwards. Methods that begin
// with VTL_ENTER are logged and can be failed by FailCall; the others skip both.
HRESULT FakeNavigationStartingArgs::get_Uri(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2NavigationStartingEventArgs::get_Uri", "");
    return AnswerString(value, uri);
}
HRESULT FakeNavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
    return Answer(value, isUserInitiated);
}
HRESULT FakeNavigationStartingArgs::get_IsRedirected(BOOL* value) {
    return Answer(value, isRedirected);
}
// Refused without a log entry, and the out pointer is left as it was.
HRESULT FakeNavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) {
    return E_NOTIMPL;
}
HRESULT FakeNavigationStartingArgs::get_Cancel(BOOL* value) {
    return Answer(value, cancel);
}
// An injected failure returns before the assignment, so cancel keeps its former value.
HRESULT FakeNavigationStartingArgs::put_Cancel(BOOL value) {
    VTL_ENTER("ICoreWebView2NavigationStartingEventArgs::put_Cancel", value ? "true" : "false");
    cancel = value;
    return S_OK;
}
HRESULT FakeNavigationStartingArgs::get_NavigationId(UINT64* value) {
    return Answer(value, navigationId);
}

HRESULT FakeNavigationCompletedArgs::get_IsSuccess(BOOL* value) {
    VTL_ENTER("ICoreWebView2NavigationCompletedEventArgs::get_IsSuccess", "");
    return Answer(value, isSuccess);
}
// Answered whatever isSuccess says: the two fields are independent, and whoever raises the event
// must set them to agree.
HRESULT FakeNavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) {
    VTL_ENTER("ICoreWebView2NavigationCompletedEventArgs::get_WebErrorStatus", "");
    return Answer(value, webErrorStatus);
}
HRESULT FakeNavigationCompletedArgs::get_NavigationId(UINT64* value) {
    return Answer(value, navigationId);
}

HRESULT FakeWebMessageReceivedArgs::get_Source(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2WebMessageReceivedEventArgs::get_Source", "");
    return AnswerString(value, source);
}
HRESULT FakeWebMessageReceivedArgs::get_WebMessageAsJson(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson", "");
    return AnswerString(value, json);
}
HRESULT FakeWebMessageReceivedArgs::TryGetWebMessageAsString(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString", "");
    // A message without text is refused with E_INVALIDARG and a nulled target, as WebView2 does
    // for a message that is not a string. An empty string is still text and answers S_OK.
    if (!text) {
        if (value != nullptr) {
            *value = nullptr;
        }
        return E_INVALIDARG;
    }
    return AnswerString(value, *text);
}

HRESULT FakeNewWindowRequestedArgs::get_Uri(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2NewWindowRequestedEventArgs::get_Uri", "");
    return AnswerString(value, uri);
}
HRESULT FakeNewWindowRequestedArgs::put_NewWindow(ICoreWebView2*) {
    return E_NOTIMPL;
}
// Always null, since put_NewWindow never accepts a window.
HRESULT FakeNewWindowRequestedArgs::get_NewWindow(ICoreWebView2** value) {
    return Answer(value, static_cast<ICoreWebView2*>(nullptr));
}
HRESULT FakeNewWindowRequestedArgs::put_Handled(BOOL value) {
    VTL_ENTER("ICoreWebView2NewWindowRequestedEventArgs::put_Handled", value ? "true" : "false");
    handled = value;
    return S_OK;
}
HRESULT FakeNewWindowRequestedArgs::get_Handled(BOOL* value) {
    return Answer(value, handled);
}
// Fixed at TRUE: a test cannot script a window opened without a user gesture here.
HRESULT FakeNewWindowRequestedArgs::get_IsUserInitiated(BOOL* value) {
    return Answer(value, TRUE);
}
// No deferral is given, so handlers must decide before they return.
HRESULT FakeNewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral**) {
    return E_NOTIMPL;
}
HRESULT FakeNewWindowRequestedArgs::get_WindowFeatures(ICoreWebView2WindowFeatures**) {
    return E_NOTIMPL;
}

// Reading the address is not logged here, unlike get_Uri of the navigation and new window
// arguments.
HRESULT FakePermissionRequestedArgs::get_Uri(LPWSTR* value) {
    return AnswerString(value, uri);
}
HRESULT FakePermissionRequestedArgs::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) {
    return Answer(value, kind);
}
HRESULT FakePermissionRequestedArgs::get_IsUserInitiated(BOOL* value) {
    return Answer(value, TRUE);
}
HRESULT FakePermissionRequestedArgs::get_State(COREWEBVIEW2_PERMISSION_STATE* value) {
    return Answer(value, state);
}
// The state is logged as its number, so a test must look for the enumerator's decimal value, not
// its name.
HRESULT FakePermissionRequestedArgs::put_State(COREWEBVIEW2_PERMISSION_STATE value) {
    VTL_ENTER("ICoreWebView2PermissionRequestedEventArgs::put_State", std::to_string(value));
    state = value;
    return S_OK;
}
HRESULT FakePermissionRequestedArgs::GetDeferral(ICoreWebView2Deferral**) {
    return E_NOTIMPL;
}

HRESULT FakeAcceleratorKeyPressedArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) {
    VTL_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventKind", "");
    return Answer(value, kind);
}
HRESULT FakeAcceleratorKeyPressedArgs::get_VirtualKey(UINT* value) {
    VTL_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::get_VirtualKey", "");
    return Answer(value, virtualKey);
}
HRESULT FakeAcceleratorKeyPressedArgs::get_KeyEventLParam(INT* value) {
    VTL_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventLParam", "");
    return Answer(value, lParam);
}
// All members are zero whatever the key; details of the key press come only from virtualKey and
// lParam.
HRESULT
FakeAcceleratorKeyPressedArgs::get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) {
    return Answer(value, COREWEBVIEW2_PHYSICAL_KEY_STATUS{});
}
HRESULT FakeAcceleratorKeyPressedArgs::get_Handled(BOOL* value) {
    return Answer(value, handled);
}
HRESULT FakeAcceleratorKeyPressedArgs::put_Handled(BOOL value) {
    VTL_ENTER("ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled", value ? "true" : "false");
    handled = value;
    return S_OK;
}

} // namespace Vantrel::Engine::Fake
