/*
 * Implements the COM getters and setters of the event argument objects as thin access to their
 * public fields. Getters go through a few helpers that settle the null check, the conversion and
 * the result code in one place: Read for plain values, ReadFlag for booleans, ReturnString for
 * text and NoObject for objects this engine does not provide. Setters write the field back, where
 * later handlers and the code that raised the event can read it.
 */
#include "engine/webkitgtk/EventArgs.hpp"

#include "engine/WideString.hpp"

#include <nlohmann/json.hpp>

namespace Vantrel::Engine::WebKitGtk {

namespace {

// `Value` is deduced from the out pointer and the field is cast to it, so one template serves
// numbers, enumerations and whole structures. A null pointer gives E_POINTER and nothing is
// written.
template <typename Value, typename Field> HRESULT Read(const Field& field, Value* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = static_cast<Value>(field);
    return S_OK;
}

// The fields are C++ bools while the interface wants a BOOL, so the flag is turned into exactly
// TRUE or FALSE before it is stored.
HRESULT ReadFlag(bool field, BOOL* value) {
    return Read(field ? TRUE : FALSE, value);
}

// Clears the out pointer before failing, so a caller that ignores the result finds null and not a
// stray pointer to release. A null `value` is tolerated and gives the same E_NOTIMPL, where Read
// would answer E_POINTER.
HRESULT NoObject(void** value) {
    if (value != nullptr) {
        *value = nullptr;
    }
    return E_NOTIMPL;
}

} // namespace

// Each call makes a new string, so two reads of one property give two strings to free. If none
// could be made, `*value` is null and the result is E_OUTOFMEMORY.
HRESULT ReturnString(const std::string& text, LPWSTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = MakeEngineString(text);
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT NavigationStartingArgs::get_Uri(LPWSTR* value) {
    return ReturnString(uri, value);
}
HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
    return ReadFlag(isUserInitiated, value);
}
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) {
    return ReadFlag(isRedirected, value);
}
HRESULT NavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** value) {
    return NoObject(reinterpret_cast<void**>(value));
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* value) {
    return ReadFlag(cancel, value);
}
HRESULT NavigationStartingArgs::put_Cancel(BOOL value) {
    // Any nonzero BOOL counts as true: put_Cancel(2) stores true, and get_Cancel then reports
    // TRUE, which is 1. Passing FALSE takes an earlier cancel back.
    cancel = value != FALSE;
    return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* value) {
    return Read(navigationId, value);
}

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* value) {
    return ReadFlag(isSuccess, value);
}
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) {
    return Read(webErrorStatus, value);
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* value) {
    return Read(navigationId, value);
}

HRESULT SourceChangedArgs::get_IsNewDocument(BOOL* value) {
    return ReadFlag(isNewDocument, value);
}

HRESULT ContentLoadingArgs::get_IsErrorPage(BOOL* value) {
    return ReadFlag(isErrorPage, value);
}
HRESULT ContentLoadingArgs::get_NavigationId(UINT64* value) {
    return Read(navigationId, value);
}

HRESULT NewWindowRequestedArgs::get_Uri(LPWSTR* value) {
    return ReturnString(uri, value);
}
// A handler cannot supply its own view for the new window. The refusal leaves `handled` as it was;
// only put_Handled changes it.
HRESULT NewWindowRequestedArgs::put_NewWindow(ICoreWebView2*) {
    return E_NOTIMPL;
}
HRESULT NewWindowRequestedArgs::get_NewWindow(ICoreWebView2** value) {
    return NoObject(reinterpret_cast<void**>(value));
}
HRESULT NewWindowRequestedArgs::put_Handled(BOOL value) {
    handled = value != FALSE;
    return S_OK;
}
HRESULT NewWindowRequestedArgs::get_Handled(BOOL* value) {
    return ReadFlag(handled, value);
}
HRESULT NewWindowRequestedArgs::get_IsUserInitiated(BOOL* value) {
    return ReadFlag(isUserInitiated, value);
}
HRESULT NewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral** value) {
    return NoObject(reinterpret_cast<void**>(value));
}
HRESULT NewWindowRequestedArgs::get_WindowFeatures(ICoreWebView2WindowFeatures** value) {
    return NoObject(reinterpret_cast<void**>(value));
}

HRESULT ScriptDialogOpeningArgs::get_Uri(LPWSTR* value) {
    return ReturnString(uri, value);
}
HRESULT ScriptDialogOpeningArgs::get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* value) {
    return Read(kind, value);
}
HRESULT ScriptDialogOpeningArgs::get_Message(LPWSTR* value) {
    return ReturnString(message, value);
}
// Works one way: no method sets `accepted` back to false, so one handler's acceptance stands for
// those called after it.
HRESULT ScriptDialogOpeningArgs::Accept() {
    accepted = true;
    return S_OK;
}
HRESULT ScriptDialogOpeningArgs::get_DefaultText(LPWSTR* value) {
    return ReturnString(defaultText, value);
}
// Returns what put_ResultText stored last, not the default text. With a default of "abc" and no
// put_ResultText call, this reads the empty initial value even after Accept.
HRESULT ScriptDialogOpeningArgs::get_ResultText(LPWSTR* value) {
    return ReturnString(resultText, value);
}
HRESULT ScriptDialogOpeningArgs::put_ResultText(LPCWSTR value) {
    resultText = FromWide(value);
    return S_OK;
}
HRESULT ScriptDialogOpeningArgs::GetDeferral(ICoreWebView2Deferral** value) {
    return NoObject(reinterpret_cast<void**>(value));
}

HRESULT PermissionRequestedArgs::get_Uri(LPWSTR* value) {
    return ReturnString(uri, value);
}
HRESULT PermissionRequestedArgs::get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) {
    return Read(kind, value);
}
// WebKit does not say whether a gesture led to the request.
HRESULT PermissionRequestedArgs::get_IsUserInitiated(BOOL* value) {
    return ReadFlag(false, value);
}
HRESULT PermissionRequestedArgs::get_State(COREWEBVIEW2_PERMISSION_STATE* value) {
    return Read(state, value);
}
HRESULT PermissionRequestedArgs::put_State(COREWEBVIEW2_PERMISSION_STATE value) {
    // The states run from DEFAULT (0) through ALLOW (1) to DENY (2), so checking both ends is
    // enough. A 3 is refused with E_INVALIDARG and the state chosen before it stays in force.
    if (value < COREWEBVIEW2_PERMISSION_STATE_DEFAULT ||
        value > COREWEBVIEW2_PERMISSION_STATE_DENY) {
        return E_INVALIDARG;
    }
    state = value;
    return S_OK;
}
HRESULT PermissionRequestedArgs::GetDeferral(ICoreWebView2Deferral** value) {
    return NoObject(reinterpret_cast<void**>(value));
}

HRESULT ProcessFailedArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) {
    return Read(kind, value);
}

HRESULT WebMessageReceivedArgs::get_Source(LPWSTR* value) {
    return ReturnString(source, value);
}
// Gives the JSON text as stored, quotes included: a posted string ok reads as "ok" here and as
// plain ok from TryGetWebMessageAsString.
HRESULT WebMessageReceivedArgs::get_WebMessageAsJson(LPWSTR* value) {
    return ReturnString(json, value);
}
// Decodes the stored JSON on each call. The out pointer is cleared first, so a message that is not
// a string leaves null beside the E_INVALIDARG.
HRESULT WebMessageReceivedArgs::TryGetWebMessageAsString(LPWSTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    // The final false turns parse exceptions off: malformed text yields a discarded value, which
    // is not a string, and so ends in E_INVALIDARG like 42 or {"a":1} instead of throwing through
    // the COM call.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_string()) {
        return E_INVALIDARG;
    }
    return ReturnString(parsed.get<std::string>(), value);
}

HRESULT AcceleratorKeyPressedArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) {
    return Read(kind, value);
}
HRESULT AcceleratorKeyPressedArgs::get_VirtualKey(UINT* value) {
    return Read(virtualKey, value);
}
HRESULT AcceleratorKeyPressedArgs::get_KeyEventLParam(INT* value) {
    return Read(lParam, value);
}
// Copies the whole structure, so what the handler does to its copy does not reach this object.
HRESULT AcceleratorKeyPressedArgs::get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) {
    return Read(physicalKeyStatus, value);
}
HRESULT AcceleratorKeyPressedArgs::get_Handled(BOOL* value) {
    return ReadFlag(handled, value);
}
// Follows the same rule as put_Cancel: nonzero is true, and a later FALSE withdraws the claim.
HRESULT AcceleratorKeyPressedArgs::put_Handled(BOOL value) {
    handled = value != FALSE;
    return S_OK;
}

} // namespace Vantrel::Engine::WebKitGtk
