/*
 * Defines one COM object per browser event, with public fields on the engine's side and the
 * interface methods on the handler's side. The raising code fills the fields directly before the
 * handlers run, since most have no setter a handler could use. The answers come back in `cancel`,
 * `handled`, `accepted`, `resultText` and `state`. EventHandlers::Raise passes the same arguments
 * to each handler, so handlers of one event share one object: a later one sees the earlier answers
 * and may replace those that have a put method.
 */
#pragma once

#include "engine/ComObject.hpp"

#include <optional>
#include <string>

// The argument objects of the events the browser raises. Each holds what the
// handlers read and receives what they set; the browser acts on it once the
// handlers have returned. Deferrals are not offered: handlers answer before
// they return.
namespace Vantrel::Engine::WebKitGtk {

// Hands `text` out as an engine string the receiver frees.
HRESULT ReturnString(const std::string& text, LPWSTR* value);

// Carries a navigation that a handler may still stop through `cancel`. The request headers are not
// offered: get_RequestHeaders gives null and E_NOTIMPL.
class NavigationStartingArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
  public:
    std::string uri;
    bool isUserInitiated = false;
    bool isRedirected = false;
    // The same field exists in the content-loading and completed arguments; handlers can only
    // match the events of one navigation if all three are given the same number.
    UINT64 navigationId = 0;
    bool cancel = false;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** value) override;
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
};

// Read-only for handlers. The defaults describe a success, so code that reports a failure has to
// set `isSuccess` to false as well as fill in the error status; neither is derived from the other.
class NavigationCompletedArgs final : public ComObject<ICoreWebView2NavigationCompletedEventArgs> {
  public:
    bool isSuccess = true;
    COREWEBVIEW2_WEB_ERROR_STATUS webErrorStatus = 0;
    UINT64 navigationId = 0;
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
};

class SourceChangedArgs final : public ComObject<ICoreWebView2SourceChangedEventArgs> {
  public:
    bool isNewDocument = false;
    HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override;
};

// Read-only for handlers; unless the raising code sets `isErrorPage`, the content counts as an
// ordinary page.
class ContentLoadingArgs final : public ComObject<ICoreWebView2ContentLoadingEventArgs> {
  public:
    bool isErrorPage = false;
    UINT64 navigationId = 0;
    HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
};

// A handler can only answer with `handled`. The methods that would supply a view, read window
// features or postpone the answer return E_NOTIMPL.
class NewWindowRequestedArgs final : public ComObject<ICoreWebView2NewWindowRequestedEventArgs> {
  public:
    std::string uri;
    bool isUserInitiated = false;
    bool handled = false;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* value) override;
    HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** value) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
    HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) override;
};

// The answer has two independent parts: `accepted`, set by Accept, and `resultText`, set by
// put_ResultText. Setting a text does not accept the dialog, and accepting does not copy
// `defaultText` into the result.
class ScriptDialogOpeningArgs final : public ComObject<ICoreWebView2ScriptDialogOpeningEventArgs> {
  public:
    std::string uri;
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
    std::string message;
    std::string defaultText;
    std::string resultText;
    bool accepted = false;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* value) override;
    HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE Accept() override;
    HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
};

class PermissionRequestedArgs final : public ComObject<ICoreWebView2PermissionRequestedEventArgs> {
  public:
    std::string uri;
    COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
    // Stays DEFAULT when no handler decides, which keeps "no answer" distinct from both allow and
    // deny. Handlers change it through put_State, which checks the range; a direct write from the
    // engine's side skips that check.
    COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* value) override;
    HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
};

class ProcessFailedArgs final : public ComObject<ICoreWebView2ProcessFailedEventArgs> {
  public:
    // Handlers can only read this, so the raising code has to set the real kind before it passes
    // the object on.
    COREWEBVIEW2_PROCESS_FAILED_KIND kind = 0;
    HRESULT STDMETHODCALLTYPE
    get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override;
};

class WebMessageReceivedArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
  public:
    std::string source;
    // Must hold serialised JSON, not the bare message. For the string ok that means "ok" with its
    // quotes; the bare letters would not parse, and TryGetWebMessageAsString would answer
    // E_INVALIDARG.
    std::string json;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override;
    // The message when the page posted a string; E_INVALIDARG otherwise.
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;
};

// Describes one key event in Windows terms. The key fields are independent copies, so the raising
// code has to keep `virtualKey`, `lParam` and `physicalKeyStatus` consistent; handlers only write
// `handled`.
class AcceleratorKeyPressedArgs final
    : public ComObject<ICoreWebView2AcceleratorKeyPressedEventArgs> {
  public:
    COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
    UINT virtualKey = 0;
    INT lParam = 0;
    // The braces zero the whole structure, so a member the raising code leaves out reads as 0 and
    // not as an indeterminate value.
    COREWEBVIEW2_PHYSICAL_KEY_STATUS physicalKeyStatus{};
    bool handled = false;
    HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) override;
    HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* value) override;
    HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* value) override;
    HRESULT STDMETHODCALLTYPE
    get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
};

} // namespace Vantrel::Engine::WebKitGtk
