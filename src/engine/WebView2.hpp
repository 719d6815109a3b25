/*
 * Declares, as classes of pure virtual methods, the COM view of the browser engine that the
 * program calls and implements. Control starts at a loader function, whose completion handler
 * receives an environment; that creates a controller for a parent window, and the controller hands
 * out the web view, where settings are changed and events subscribed. Events return through
 * handler interfaces with a single Invoke, whose argument object is answered before Invoke returns
 * or, with a deferral, later. Method order, parameter types and calling convention are the whole
 * contract with the engine.
 */
#pragma once

// Our declarations of the Microsoft Edge WebView2 interfaces the runtime
// uses. On Windows these talk to the real WebView2, so every interface lists
// its methods in the binary (vtable) order of the WebView2 SDK's WebView2.h
// and carries its real IID; docs/engine-interfaces.md has the table, and
// tests/browser/InterfaceOrderTest.cpp checks the slots. Interfaces the
// runtime only passes along are declared without methods.

#include "engine/ComBasics.hpp"

#include <type_traits>

// Enumerations are 32-bit C enums in the SDK; the values are the SDK's.
using COREWEBVIEW2_WEB_ERROR_STATUS = std::int32_t;
using COREWEBVIEW2_PROCESS_FAILED_KIND = std::int32_t;
// The kind is a plain alias of std::int32_t with two values named, so other numbers still arrive
// intact and need a default branch. An alias makes no new type either: the compiler will not
// object when a download state is compared with one of these constants.
inline constexpr COREWEBVIEW2_PROCESS_FAILED_KIND
    COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0;
// The two need different recoveries: when the browser process is gone, the controller and its web
// view are dead and must be created anew, while after a render process exit the web view still
// exists and can be reloaded.
inline constexpr COREWEBVIEW2_PROCESS_FAILED_KIND
    COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1;
using COREWEBVIEW2_DOWNLOAD_STATE = std::int32_t;
using COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON = std::int32_t;
using COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND = std::int32_t;

// Naming std::int32_t fixes the size at four bytes, which matters where the engine writes an
// enumeration through a pointer. It also makes any 32-bit value legal to hold, listed or not.
enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT : std::int32_t {
    COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG = 0,
    COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG = 1,
};

// The kind decides which event arguments matter: a prompt alone has a default text and a result
// text, and an alert has no answer to give, so accepting it changes nothing.
enum COREWEBVIEW2_SCRIPT_DIALOG_KIND : std::int32_t {
    COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT = 0,
    COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM = 1,
    COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT = 2,
    COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD = 3,
};

// A newer engine can report a kind beyond 6. The enum can hold such a value, so a switch over it
// needs a default branch.
enum COREWEBVIEW2_PERMISSION_KIND : std::int32_t {
    COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION = 0,
    COREWEBVIEW2_PERMISSION_KIND_MICROPHONE = 1,
    COREWEBVIEW2_PERMISSION_KIND_CAMERA = 2,
    COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION = 3,
    COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS = 4,
    COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS = 5,
    COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ = 6,
};

// DEFAULT is no decision: the engine then does what it would do without a handler, which may be to
// ask the user. ALLOW and DENY settle the request.
enum COREWEBVIEW2_PERMISSION_STATE : std::int32_t {
    COREWEBVIEW2_PERMISSION_STATE_DEFAULT = 0,
    COREWEBVIEW2_PERMISSION_STATE_ALLOW = 1,
    COREWEBVIEW2_PERMISSION_STATE_DENY = 2,
};

// These are consecutive numbers, not bit flags. DOCUMENT | STYLESHEET is 1 | 2 = 3, which is
// IMAGE; to cover two contexts, add a filter for each or use ALL.
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : std::int32_t {
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT = 1,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET = 2,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE = 3,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA = 4,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT = 5,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT = 6,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST = 7,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH = 8,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_TEXT_TRACK = 9,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_EVENT_SOURCE = 10,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_WEBSOCKET = 11,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST = 12,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SIGNED_EXCHANGE = 13,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_PING = 14,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_CSP_VIOLATION_REPORT = 15,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER = 16,
};

// Used in both directions: the host passes a reason to MoveFocus when focus enters the page, and
// the engine reports one when tabbing leaves it. NEXT stands for moving forward, as with Tab, and
// PREVIOUS for moving back, as with Shift+Tab.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : std::int32_t {
    COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
    COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
    COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};

// The SYSTEM kinds correspond to WM_SYSKEYDOWN and WM_SYSKEYUP, which Windows sends in place of
// the ordinary messages while Alt is held. Code that looks for Alt combinations must accept them
// beside KEY_DOWN.
enum COREWEBVIEW2_KEY_EVENT_KIND : std::int32_t {
    COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
    COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
    COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
    COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};

// The engine fills this through a pointer, so the layout must match byte for byte: six members of
// four bytes, 24 in all, without padding. BOOL is a 32-bit integer; C++ `bool` members would take
// one byte each and break that.
struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
    UINT32 RepeatCount;
    UINT32 ScanCode;
    BOOL IsExtendedKey;
    BOOL IsMenuKeyDown;
    BOOL WasKeyDown;
    BOOL IsKeyReleased;
};

// Interfaces passed along but never called by the runtime.
class ICoreWebView2HttpHeadersCollectionIterator;
// An incomplete type is enough for a pointer in a signature: the slot keeps its place, while a
// call through the pointer does not compile. Before such an interface can be used, it needs a full
// definition with its IID and its methods in order.
class ICoreWebView2HttpResponseHeaders;
class ICoreWebView2WindowFeatures;
class ICoreWebView2WebResourceResponseReceivedEventHandler;
class ICoreWebView2DOMContentLoadedEventHandler;
class ICoreWebView2CookieManager;
class ICoreWebView2TrySuspendCompletedHandler;
class ICoreWebView2FrameCreatedEventHandler;
class ICoreWebView2BytesReceivedChangedEventHandler;
class ICoreWebView2EstimatedEndTimeChangedEventHandler;
class ICoreWebView2StateChangedEventHandler;
class ICoreWebView2NewBrowserVersionAvailableEventHandler;
class ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;

// Declared ahead because the signatures refer to each other in a circle: handlers name
// ICoreWebView2 as their sender, and ICoreWebView2 takes those handlers as parameters. No order of
// full definitions would satisfy both.
class ICoreWebView2;
class ICoreWebView2HttpRequestHeaders;
class ICoreWebView2Controller;
class ICoreWebView2Environment;
class ICoreWebView2Settings;
class ICoreWebView2WebResourceRequest;
class ICoreWebView2WebResourceResponse;
class ICoreWebView2DevToolsProtocolEventReceiver;

// The IID of an interface: `IidOf<ICoreWebView2>`.
template <typename Interface> inline constexpr IID IidOf = Interface::Iid;

// The system's own interfaces; written out because the SDK's IID_ constants
// are not constant expressions.
template <>
inline constexpr IID IidOf<IUnknown> = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The system's classes have no `Iid` member for the primary template to read, hence the
// specialisations. ISequentialStream and IStream have separate ids although one derives from the
// other, so an object must answer for each.
template <>
inline constexpr IID IidOf<ISequentialStream> = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
template <>
inline constexpr IID IidOf<IStream> = {
    0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Each use adds one pure virtual method, and so one vtable slot, after those of the base class.
// The macro is variadic because parameter lists contain commas, which would otherwise split them
// into several macro arguments.
#define VTL_COM_METHOD(...) virtual HRESULT STDMETHODCALLTYPE __VA_ARGS__ = 0

#pragma GCC diagnostic push
// Interfaces are released through Release(), never deleted through a base
// pointer; a virtual destructor would add a slot the binary layout lacks.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// ---------------------------------------------------------------------------
// Event arguments

// Holds an event open after its handler has returned, until Complete.
class ICoreWebView2Deferral : public IUnknown {
  public:
    // IidOf reads this member. An interface that extends another declared here, as ICoreWebView2_2
    // does, must define its own: otherwise it would inherit its base's `Iid`, compile without
    // complaint and stand for the wrong interface.
    static constexpr IID Iid = {
        0xC10E7F7B, 0xB585, 0x46F0, {0xA6, 0x23, 0x8B, 0xEF, 0xBF, 0x3E, 0x4E, 0xE0}};
    // Call it once the answer has been written to the event arguments. A deferral that is never
    // completed leaves the request waiting.
    VTL_COM_METHOD(Complete());
};

// One download, handed out by the download starting event. Keep a reference to follow it further,
// since progress and completion are reported by its own events. IUnknown takes slots 0 to 2, so
// the first method here is slot 3 and the rest follow as declared; inserting, removing or swapping
// a line would send later calls to the wrong method.
class ICoreWebView2DownloadOperation : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x3D6B6CF2, 0xAFE1, 0x44C7, {0xA9, 0x95, 0xC6, 0x51, 0x17, 0x71, 0x43, 0x36}};
    VTL_COM_METHOD(
        add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* eventHandler,
                                 EventRegistrationToken* token));
    // The token is the one the matching add_ call stored. Nothing else identifies the
    // subscription, so it must be kept for as long as the handler may have to be removed.
    VTL_COM_METHOD(remove_BytesReceivedChanged(EventRegistrationToken token));
    VTL_COM_METHOD(
        add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler* eventHandler,
                                    EventRegistrationToken* token));
    VTL_COM_METHOD(remove_EstimatedEndTimeChanged(EventRegistrationToken token));
    VTL_COM_METHOD(add_StateChanged(ICoreWebView2StateChangedEventHandler* eventHandler,
                                    EventRegistrationToken* token));
    VTL_COM_METHOD(remove_StateChanged(EventRegistrationToken token));
    // The engine allocates strings returned through LPWSTR* with the COM task allocator, and the
    // caller frees them with CoTaskMemFree. Strings passed in as LPCWSTR stay the caller's.
    VTL_COM_METHOD(get_Uri(LPWSTR* uri));
    VTL_COM_METHOD(get_ContentDisposition(LPWSTR* contentDisposition));
    VTL_COM_METHOD(get_MimeType(LPWSTR* mimeType));
    // Signed because an unknown size is reported as -1, so a percentage needs a test for that
    // before dividing.
    VTL_COM_METHOD(get_TotalBytesToReceive(std::int64_t* totalBytesToReceive));
    VTL_COM_METHOD(get_BytesReceived(std::int64_t* bytesReceived));
    VTL_COM_METHOD(get_EstimatedEndTime(LPWSTR* estimatedEndTime));
    VTL_COM_METHOD(get_ResultFilePath(LPWSTR* resultFilePath));
    VTL_COM_METHOD(get_State(COREWEBVIEW2_DOWNLOAD_STATE* downloadState));
    // Meaningful once get_State reports an interruption; get_CanResume then tells whether Resume
    // can continue the download.
    VTL_COM_METHOD(get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* interruptReason));
    VTL_COM_METHOD(Cancel());
    VTL_COM_METHOD(Pause());
    VTL_COM_METHOD(Resume());
    VTL_COM_METHOD(get_CanResume(BOOL* canResume));
};

// The place to change a download's course: cancel it, choose another target file, or set Handled
// to hide the engine's own download display. These are separate answers; Handled alone does not
// stop the download.
class ICoreWebView2DownloadStartingEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0xE99BBE21, 0x43E9, 0x4544, {0xA7, 0x32, 0x28, 0x27, 0x64, 0xEA, 0xFA, 0x60}};
    VTL_COM_METHOD(get_DownloadOperation(ICoreWebView2DownloadOperation** downloadOperation));
    VTL_COM_METHOD(get_Cancel(BOOL* cancel));
    VTL_COM_METHOD(put_Cancel(BOOL cancel));
    VTL_COM_METHOD(get_ResultFilePath(LPWSTR* resultFilePath));
    // Expects a full path including the file name, not just a folder.
    VTL_COM_METHOD(put_ResultFilePath(LPCWSTR resultFilePath));
    VTL_COM_METHOD(get_Handled(BOOL* handled));
    VTL_COM_METHOD(put_Handled(BOOL handled));
    VTL_COM_METHOD(GetDeferral(ICoreWebView2Deferral** deferral));
};

// Raised before the content is fetched, and again for a redirect, which get_IsRedirected tells
// apart. Setting Cancel stops the navigation. There is no deferral in this class, so the decision
// must be made before the handler returns.
class ICoreWebView2NavigationStartingEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x5B495469, 0xE119, 0x438A, {0x9B, 0x18, 0x76, 0x04, 0xF2, 0x5F, 0x2E, 0x49}};
    VTL_COM_METHOD(get_Uri(LPWSTR* uri));
    VTL_COM_METHOD(get_IsUserInitiated(BOOL* isUserInitiated));
    VTL_COM_METHOD(get_IsRedirected(BOOL* isRedirected));
    VTL_COM_METHOD(get_RequestHeaders(ICoreWebView2HttpRequestHeaders** requestHeaders));
    VTL_COM_METHOD(get_Cancel(BOOL* cancel));
    VTL_COM_METHOD(put_Cancel(BOOL cancel));
    // Ties the events of one navigation together: the same number comes back in the content
    // loading and navigation completed arguments. With it, a late completion of an abandoned page
    // can be told from that of the current one.
    VTL_COM_METHOD(get_NavigationId(UINT64* navigationId));
};

class ICoreWebView2ContentLoadingEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x0C8A1275, 0x9B6B, 0x4901, {0x87, 0xAD, 0x70, 0xDF, 0x25, 0xBA, 0xFA, 0x6E}};
    // An error page loads content too, so this event alone does not mean that the requested page
    // arrived.
    VTL_COM_METHOD(get_IsErrorPage(BOOL* isErrorPage));
    VTL_COM_METHOD(get_NavigationId(UINT64* navigationId));
};

class ICoreWebView2SourceChangedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x31E0E545, 0x1DBA, 0x4266, {0x89, 0x14, 0xF6, 0x38, 0x48, 0xA1, 0xF7, 0xD7}};
    // FALSE when the address changed within the same document, for example by a fragment link or
    // history.pushState; state tied to the document then stays valid.
    VTL_COM_METHOD(get_IsNewDocument(BOOL* isNewDocument));
};

class ICoreWebView2NavigationCompletedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x30D68B7D, 0x20D9, 0x4752, {0xA9, 0xCA, 0xEC, 0x84, 0x48, 0xFB, 0xB5, 0xC1}};
    VTL_COM_METHOD(get_IsSuccess(BOOL* isSuccess));
    VTL_COM_METHOD(get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* webErrorStatus));
    VTL_COM_METHOD(get_NavigationId(UINT64* navigationId));
};

// Raised when the default script dialogs are switched off in the settings; otherwise the engine
// shows its own. The page's script stands still until the handler has returned and any deferral is
// completed, so a host dialog that outlives Invoke needs the deferral.
class ICoreWebView2ScriptDialogOpeningEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x7390BB70, 0xABE0, 0x4843, {0x95, 0x29, 0xF1, 0x43, 0xB3, 0x1B, 0x03, 0xD6}};
    VTL_COM_METHOD(get_Uri(LPWSTR* uri));
    VTL_COM_METHOD(get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind));
    VTL_COM_METHOD(get_Message(LPWSTR* message));
    // Leaving this uncalled is how a dialog is cancelled: confirm then gives the page false and
    // prompt gives it null. To answer a prompt, set the result text as well as accepting.
    VTL_COM_METHOD(Accept());
    VTL_COM_METHOD(get_DefaultText(LPWSTR* defaultText));
    VTL_COM_METHOD(get_ResultText(LPWSTR* resultText));
    VTL_COM_METHOD(put_ResultText(LPCWSTR resultText));
    VTL_COM_METHOD(GetDeferral(ICoreWebView2Deferral** deferral));
};

class ICoreWebView2PermissionRequestedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x973AE2EF, 0xFF18, 0x4894, {0x8F, 0xB2, 0x3C, 0x75, 0x8F, 0x04, 0x68, 0x10}};
    VTL_COM_METHOD(get_Uri(LPWSTR* uri));
    VTL_COM_METHOD(get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* permissionKind));
    VTL_COM_METHOD(get_IsUserInitiated(BOOL* isUserInitiated));
    VTL_COM_METHOD(get_State(COREWEBVIEW2_PERMISSION_STATE* state));
    // Without this call the state remains DEFAULT. If the user has to be asked first, take a
    // deferral, set the state when the answer is known, and complete the deferral last.
    VTL_COM_METHOD(put_State(COREWEBVIEW2_PERMISSION_STATE state));
    VTL_COM_METHOD(GetDeferral(ICoreWebView2Deferral** deferral));
};

class ICoreWebView2ProcessFailedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x8155A9A4, 0x1474, 0x4A86, {0x8C, 0xAE, 0x15, 0x1B, 0x0F, 0xA6, 0xB8, 0xCA}};
    VTL_COM_METHOD(get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* processFailedKind));
};

class ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x0F99A40C, 0xE962, 0x4207, {0x9E, 0x92, 0xE3, 0xD5, 0x42, 0xEF, 0xF8, 0x49}};
    // The address of the document that sent the message, which lets a handler tell its own pages
    // from others.
    VTL_COM_METHOD(get_Source(LPWSTR* source));
    // Gives JSON text, so a page that posts the string hi produces "hi" with its quotes, and one
    // that posts an object produces the object's JSON.
    VTL_COM_METHOD(get_WebMessageAsJson(LPWSTR* webMessageAsJson));
    // Succeeds for a message posted as a string and returns it without JSON quoting. For other
    // values it returns an error, which a caller should take as a cue to use the JSON form.
    VTL_COM_METHOD(TryGetWebMessageAsString(LPWSTR* webMessageAsString));
};

class ICoreWebView2DevToolsProtocolEventReceivedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x653C2959, 0xBB3A, 0x4377, {0x86, 0x32, 0xB5, 0x8A, 0xDA, 0x4E, 0x66, 0xC4}};
    VTL_COM_METHOD(get_ParameterObjectAsJson(LPWSTR* parameterObjectAsJson));
};

class ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x34ACB11C, 0xFC37, 0x4418, {0x91, 0x32, 0xF9, 0xC2, 0x1D, 0x1E, 0xAF, 0xB9}};
    VTL_COM_METHOD(get_Uri(LPWSTR* uri));
    // Here, and for Handled below, the setter comes before the getter, unlike in the other
    // argument classes. That is the binary order; swapping them for tidiness would swap the calls.
    VTL_COM_METHOD(put_NewWindow(ICoreWebView2* newWindow));
    VTL_COM_METHOD(get_NewWindow(ICoreWebView2** newWindow));
    VTL_COM_METHOD(put_Handled(BOOL handled));
    VTL_COM_METHOD(get_Handled(BOOL* handled));
    VTL_COM_METHOD(get_IsUserInitiated(BOOL* isUserInitiated));
    // Creating a web view is asynchronous, so a new one is not ready before Invoke returns. Take a
    // deferral, call put_NewWindow once the controller's completion handler has run, then complete
    // it.
    VTL_COM_METHOD(GetDeferral(ICoreWebView2Deferral** deferral));
    VTL_COM_METHOD(get_WindowFeatures(ICoreWebView2WindowFeatures** value));
};

class ICoreWebView2HttpRequestHeaders : public IUnknown {
  public:
    static constexpr IID Iid = {
        0xE86CAC0E, 0x5523, 0x465C, {0xB5, 0x36, 0x8F, 0xB9, 0xFC, 0x8C, 0x8C, 0x60}};
    VTL_COM_METHOD(GetHeader(LPCWSTR name, LPWSTR* value));
    VTL_COM_METHOD(GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator));
    VTL_COM_METHOD(Contains(LPCWSTR name, BOOL* contains));
    VTL_COM_METHOD(SetHeader(LPCWSTR name, LPCWSTR value));
    VTL_COM_METHOD(RemoveHeader(LPCWSTR name));
    VTL_COM_METHOD(GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator));
};

class ICoreWebView2WebResourceRequest : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x97055CD4, 0x512C, 0x4264, {0x8B, 0x5F, 0xE3, 0xF4, 0x46, 0xCE, 0xA6, 0xA5}};
    VTL_COM_METHOD(get_Uri(LPWSTR* uri));
    VTL_COM_METHOD(put_Uri(LPCWSTR uri));
    VTL_COM_METHOD(get_Method(LPWSTR* method));
    VTL_COM_METHOD(put_Method(LPCWSTR method));
    // A request need not have a body, so the stream may come back null. ReadToEnd turns a null
    // stream into an empty vector, which covers this case.
    VTL_COM_METHOD(get_Content(IStream** content));
    VTL_COM_METHOD(put_Content(IStream* content));
    VTL_COM_METHOD(get_Headers(ICoreWebView2HttpRequestHeaders** headers));
};

class ICoreWebView2WebResourceResponse : public IUnknown {
  public:
    static constexpr IID Iid = {
        0xAAFCC94F, 0xFA27, 0x48FD, {0x97, 0xDF, 0x83, 0x0E, 0xF7, 0x5A, 0xAE, 0xC9}};
    VTL_COM_METHOD(get_Content(IStream** content));
    // The engine reads the content after the handler has returned, so whatever the stream reads
    // from must live as long as the stream. The streams in Streams.cpp own their bytes, file or
    // source.
    VTL_COM_METHOD(put_Content(IStream* content));
    VTL_COM_METHOD(get_Headers(ICoreWebView2HttpResponseHeaders** headers));
    VTL_COM_METHOD(get_StatusCode(int* statusCode));
    VTL_COM_METHOD(put_StatusCode(int statusCode));
    VTL_COM_METHOD(get_ReasonPhrase(LPWSTR* reasonPhrase));
    VTL_COM_METHOD(put_ReasonPhrase(LPCWSTR reasonPhrase));
};

class ICoreWebView2WebResourceRequestedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x453E667F, 0x12C7, 0x49D4, {0xBE, 0x6D, 0xDD, 0xBE, 0x79, 0x56, 0xF5, 0x7A}};
    VTL_COM_METHOD(get_Request(ICoreWebView2WebResourceRequest** request));
    VTL_COM_METHOD(get_Response(ICoreWebView2WebResourceResponse** response));
    // A response set here is used in place of one from the network; left unset, the request goes
    // on as usual. Create the object with the environment's CreateWebResourceResponse, and hold a
    // deferral if it is not ready before Invoke returns.
    VTL_COM_METHOD(put_Response(ICoreWebView2WebResourceResponse* response));
    VTL_COM_METHOD(GetDeferral(ICoreWebView2Deferral** deferral));
    VTL_COM_METHOD(get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context));
};

class ICoreWebView2MoveFocusRequestedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x2D6AA13B, 0x3839, 0x4A15, {0x92, 0xFC, 0xD8, 0x8B, 0x3C, 0x0D, 0x9C, 0x9D}};
    VTL_COM_METHOD(get_Reason(COREWEBVIEW2_MOVE_FOCUS_REASON* reason));
    VTL_COM_METHOD(get_Handled(BOOL* value));
    // TRUE tells the engine that the host has moved the focus itself, so the engine does not apply
    // its own default.
    VTL_COM_METHOD(put_Handled(BOOL value));
};

class ICoreWebView2AcceleratorKeyPressedEventArgs : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x9F760F8A, 0xFB79, 0x42BE, {0x99, 0x90, 0x7B, 0x56, 0x90, 0x0F, 0xA9, 0xC7}};
    VTL_COM_METHOD(get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* keyEventKind));
    VTL_COM_METHOD(get_VirtualKey(UINT* virtualKey));
    // The raw LPARAM of the key message; get_PhysicalKeyStatus gives the same facts already taken
    // apart.
    VTL_COM_METHOD(get_KeyEventLParam(INT* lParam));
    VTL_COM_METHOD(get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* physicalKeyStatus));
    VTL_COM_METHOD(get_Handled(BOOL* handled));
    // TRUE keeps the key from the page. There is no deferral here, so this must be decided inside
    // Invoke, and lengthy work belongs after the handler has returned.
    VTL_COM_METHOD(put_Handled(BOOL handled));
};

// ---------------------------------------------------------------------------
// Handlers: the objects the runtime gives to the engine. Each has one method,
// Invoke, after the three of IUnknown.

#define VTL_HANDLER_INTERFACE(Name, D1, D2, D3, B0, B1, B2, B3, B4, B5, B6, B7, ...)               \
    class Name : public IUnknown {                                                                 \
      public:                                                                                      \
        static constexpr IID Iid = {D1, D2, D3, {B0, B1, B2, B3, B4, B5, B6, B7}};                 \
        VTL_COM_METHOD(Invoke(__VA_ARGS__));                                                       \
    }

// The macro takes the eleven numbers of the IID and then, as its variadic rest, Invoke's
// parameters. MakeHandler derives the wrapped function's argument types from `&Interface::Invoke`,
// so Invoke must stay a single method without overloads. Check errorCode before using the
// environment.
VTL_HANDLER_INTERFACE(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4E8A3389,
                      0xC9D8, 0x4BD2, 0xB6, 0xB5, 0x12, 0x4F, 0xEE, 0x6C, 0xC1, 0x4D,
                      HRESULT errorCode, ICoreWebView2Environment* createdEnvironment);
// The controller pointer is lent for the duration of the call. Take a reference to keep it, or the
// new controller does not outlive the handler.
VTL_HANDLER_INTERFACE(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6C4819F3, 0xC9B7,
                      0x4260, 0x81, 0x27, 0xC9, 0xF5, 0xBD, 0xE7, 0xF6, 0x8C, HRESULT errorCode,
                      ICoreWebView2Controller* createdController);
// Serves two events: ICoreWebView2 accepts it for top-level navigations and for those of frames.
// Invoke's arguments do not say which event it was, so register a separate object for each.
VTL_HANDLER_INTERFACE(ICoreWebView2NavigationStartingEventHandler, 0x9ADBE429, 0xF36D, 0x432B, 0x9D,
                      0xDC, 0xF8, 0x88, 0x1F, 0xBD, 0x76, 0xE3, ICoreWebView2* sender,
                      ICoreWebView2NavigationStartingEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2ContentLoadingEventHandler, 0x364471E7, 0xF2BE, 0x4910, 0xBD,
                      0xBA, 0xD7, 0x20, 0x77, 0xD5, 0x1C, 0x4B, ICoreWebView2* sender,
                      ICoreWebView2ContentLoadingEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2SourceChangedEventHandler, 0x3C067F9F, 0x5388, 0x4772, 0x8B,
                      0x48, 0x79, 0xF7, 0xEF, 0x1A, 0xB3, 0x7C, ICoreWebView2* sender,
                      ICoreWebView2SourceChangedEventArgs* args);
// An event without data of its own passes a plain IUnknown. Ask the sender for the new state, here
// with get_CanGoBack and get_CanGoForward.
VTL_HANDLER_INTERFACE(ICoreWebView2HistoryChangedEventHandler, 0xC79A420C, 0xEFD9, 0x4058, 0x92,
                      0x95, 0x3E, 0x8B, 0x4B, 0xCA, 0xB6, 0x45, ICoreWebView2* sender,
                      IUnknown* args);
VTL_HANDLER_INTERFACE(ICoreWebView2NavigationCompletedEventHandler, 0xD33A35BF, 0x1C49, 0x4F98,
                      0x93, 0xAB, 0x00, 0x6E, 0x05, 0x33, 0xFE, 0x1C, ICoreWebView2* sender,
                      ICoreWebView2NavigationCompletedEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2ScriptDialogOpeningEventHandler, 0xEF381BF9, 0xAFA8, 0x4E37,
                      0x91, 0xC4, 0x8A, 0xC4, 0x85, 0x24, 0xBD, 0xFB, ICoreWebView2* sender,
                      ICoreWebView2ScriptDialogOpeningEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2PermissionRequestedEventHandler, 0x15E1C6A3, 0xC72A, 0x4DF3,
                      0x91, 0xD7, 0xD0, 0x97, 0xFB, 0xEC, 0x6B, 0xFD, ICoreWebView2* sender,
                      ICoreWebView2PermissionRequestedEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2ProcessFailedEventHandler, 0x79E0AEA4, 0x990B, 0x42D9, 0xAA,
                      0x1D, 0x0F, 0xCC, 0x2E, 0x5B, 0xC7, 0xF1, ICoreWebView2* sender,
                      ICoreWebView2ProcessFailedEventArgs* args);
// Copy the id if the script is to be removed later: RemoveScriptToExecuteOnDocumentCreated needs
// it, and the string is lent only for this call.
VTL_HANDLER_INTERFACE(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, 0xB99369F3,
                      0x9B11, 0x47B5, 0xBC, 0x6F, 0x8E, 0x78, 0x95, 0xFC, 0xEA, 0x17,
                      HRESULT errorCode, LPCWSTR id);
// The result is JSON: a script that evaluates to the string a arrives as "a" with its quotes, and
// undefined arrives as null. A script that throws also gives null with a successful errorCode.
VTL_HANDLER_INTERFACE(ICoreWebView2ExecuteScriptCompletedHandler, 0x49511172, 0xCC67, 0x4BCA, 0x99,
                      0x23, 0x13, 0x71, 0x12, 0xF4, 0xC4, 0xCC, HRESULT errorCode,
                      LPCWSTR resultObjectAsJson);
// The image is not among the arguments: it went into the stream given to CapturePreview. That
// stream now stands behind the last byte written, so seek to the start before calling ReadToEnd.
VTL_HANDLER_INTERFACE(ICoreWebView2CapturePreviewCompletedHandler, 0x697E05E9, 0x3D8F, 0x45FA, 0x96,
                      0xF4, 0x8F, 0xFE, 0x1E, 0xDE, 0xDA, 0xF5, HRESULT errorCode);
VTL_HANDLER_INTERFACE(ICoreWebView2WebMessageReceivedEventHandler, 0x57213F19, 0x00E6, 0x49FA, 0x8E,
                      0x07, 0x89, 0x8E, 0xA0, 0x1E, 0xCB, 0xD2, ICoreWebView2* sender,
                      ICoreWebView2WebMessageReceivedEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2DevToolsProtocolEventReceivedEventHandler, 0xE2FDA4BE, 0x5456,
                      0x406C, 0xA2, 0x61, 0x3D, 0x45, 0x21, 0x38, 0x36, 0x2C, ICoreWebView2* sender,
                      ICoreWebView2DevToolsProtocolEventReceivedEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2NewWindowRequestedEventHandler, 0xD4C185FE, 0xC81C, 0x4989, 0x97,
                      0xAF, 0x2D, 0x3F, 0xA7, 0xAB, 0x56, 0x51, ICoreWebView2* sender,
                      ICoreWebView2NewWindowRequestedEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2DocumentTitleChangedEventHandler, 0xF5F2B923, 0x953E, 0x4042,
                      0x9F, 0x95, 0xF3, 0xA1, 0x18, 0xE1, 0xAF, 0xD4, ICoreWebView2* sender,
                      IUnknown* args);
VTL_HANDLER_INTERFACE(ICoreWebView2ContainsFullScreenElementChangedEventHandler, 0xE45D98B1, 0xAFEF,
                      0x45BE, 0x8B, 0xAF, 0x6C, 0x77, 0x28, 0x86, 0x7F, 0x73, ICoreWebView2* sender,
                      IUnknown* args);
VTL_HANDLER_INTERFACE(ICoreWebView2WebResourceRequestedEventHandler, 0xAB00B74C, 0x15F1, 0x4646,
                      0x80, 0xE8, 0xE7, 0x63, 0x41, 0xD2, 0x5D, 0x71, ICoreWebView2* sender,
                      ICoreWebView2WebResourceRequestedEventArgs* args);
VTL_HANDLER_INTERFACE(ICoreWebView2WindowCloseRequestedEventHandler, 0x5C19E9E0, 0x092F, 0x486B,
                      0xAF, 0xFA, 0xCA, 0x82, 0x31, 0x91, 0x30, 0x39, ICoreWebView2* sender,
                      IUnknown* args);
// Zoom, focus and accelerator keys belong to the hosting side, so the sender of these handlers is
// the controller and not the web view. The download handler after them has the web view as its
// sender again.
VTL_HANDLER_INTERFACE(ICoreWebView2ZoomFactorChangedEventHandler, 0xB52D71D6, 0xC4DF, 0x4543, 0xA9,
                      0x0C, 0x64, 0xA3, 0xE6, 0x0F, 0x38, 0xCB, ICoreWebView2Controller* sender,
                      IUnknown* args);
VTL_HANDLER_INTERFACE(ICoreWebView2MoveFocusRequestedEventHandler, 0x69035451, 0x6DC7, 0x4CB8, 0x9B,
                      0xCE, 0xB2, 0xBD, 0x70, 0xAD, 0x28, 0x9F, ICoreWebView2Controller* sender,
                      ICoreWebView2MoveFocusRequestedEventArgs* args);
// Shared by add_GotFocus and add_LostFocus. Invoke does not tell which of them happened, so each
// needs a handler object of its own.
VTL_HANDLER_INTERFACE(ICoreWebView2FocusChangedEventHandler, 0x05EA24BD, 0x6452, 0x4926, 0x90, 0x14,
                      0x4B, 0x82, 0xB4, 0x98, 0x13, 0x5D, ICoreWebView2Controller* sender,
                      IUnknown* args);
VTL_HANDLER_INTERFACE(ICoreWebView2AcceleratorKeyPressedEventHandler, 0xB29C7E28, 0xFA79, 0x41A8,
                      0x8E, 0x44, 0x65, 0x81, 0x1C, 0x76, 0xDC, 0xB2,
                      ICoreWebView2Controller* sender,
                      ICoreWebView2AcceleratorKeyPressedEventArgs* args);

VTL_HANDLER_INTERFACE(ICoreWebView2DownloadStartingEventHandler, 0xEFEDC989, 0xC396, 0x41CA, 0x83,
                      0xF7, 0x07, 0xF8, 0x45, 0xA5, 0x57, 0x24, ICoreWebView2* sender,
                      ICoreWebView2DownloadStartingEventArgs* args);

#undef VTL_HANDLER_INTERFACE

// ---------------------------------------------------------------------------
// The objects of the engine

class ICoreWebView2Settings : public IUnknown {
  public:
    // Settings generally take effect with the next top-level navigation, so change them before the
    // first Navigate. Getters and setters alternate and each occupies a slot, including those the
    // program may not call.
    static constexpr IID Iid = {
        0xE562E4F0, 0xD7FA, 0x43AC, {0x8D, 0x71, 0xC0, 0x51, 0x50, 0x49, 0x9F, 0x00}};
    VTL_COM_METHOD(get_IsScriptEnabled(BOOL* isScriptEnabled));
    VTL_COM_METHOD(put_IsScriptEnabled(BOOL isScriptEnabled));
    VTL_COM_METHOD(get_IsWebMessageEnabled(BOOL* isWebMessageEnabled));
    // Governs both directions: messages posted by the page and the host's own PostWebMessage
    // calls.
    VTL_COM_METHOD(put_IsWebMessageEnabled(BOOL isWebMessageEnabled));
    VTL_COM_METHOD(get_AreDefaultScriptDialogsEnabled(BOOL* areDefaultScriptDialogsEnabled));
    VTL_COM_METHOD(put_AreDefaultScriptDialogsEnabled(BOOL areDefaultScriptDialogsEnabled));
    VTL_COM_METHOD(get_IsStatusBarEnabled(BOOL* isStatusBarEnabled));
    VTL_COM_METHOD(put_IsStatusBarEnabled(BOOL isStatusBarEnabled));
    VTL_COM_METHOD(get_AreDevToolsEnabled(BOOL* areDevToolsEnabled));
    VTL_COM_METHOD(put_AreDevToolsEnabled(BOOL areDevToolsEnabled));
    VTL_COM_METHOD(get_AreDefaultContextMenusEnabled(BOOL* enabled));
    VTL_COM_METHOD(put_AreDefaultContextMenusEnabled(BOOL enabled));
    VTL_COM_METHOD(get_AreHostObjectsAllowed(BOOL* allowed));
    VTL_COM_METHOD(put_AreHostObjectsAllowed(BOOL allowed));
    VTL_COM_METHOD(get_IsZoomControlEnabled(BOOL* enabled));
    VTL_COM_METHOD(put_IsZoomControlEnabled(BOOL enabled));
    VTL_COM_METHOD(get_IsBuiltInErrorPageEnabled(BOOL* enabled));
    VTL_COM_METHOD(put_IsBuiltInErrorPageEnabled(BOOL enabled));
};

// A receiver stands for the one event name given to GetDevToolsProtocolEventReceiver. The
// arguments shown here carry only the parameters, so a handler that serves several receivers
// cannot tell their events apart by them. Many protocol events also need their domain enabled
// first, by a protocol method call.
class ICoreWebView2DevToolsProtocolEventReceiver : public IUnknown {
  public:
    static constexpr IID Iid = {
        0xB32CA51A, 0x8371, 0x45E9, {0x93, 0x17, 0xAF, 0x02, 0x1D, 0x08, 0x03, 0x67}};
    VTL_COM_METHOD(add_DevToolsProtocolEventReceived(
        ICoreWebView2DevToolsProtocolEventReceivedEventHandler* handler,
        EventRegistrationToken* token));
    VTL_COM_METHOD(remove_DevToolsProtocolEventReceived(EventRegistrationToken token));
};

// The 58 methods declared here follow the three of IUnknown and occupy slots 3 to 60. The nth one
// has slot n + 2: Navigate is third and has slot 5, ExecuteScript is 27th and has slot 29.
class ICoreWebView2 : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x76ECEACB, 0x0462, 0x4D94, {0xAC, 0x83, 0x42, 0x3A, 0x67, 0x93, 0x77, 0x5E}};
    VTL_COM_METHOD(get_Settings(ICoreWebView2Settings** settings));
    VTL_COM_METHOD(get_Source(LPWSTR* uri));
    // Returns before the page has loaded, so success here says only that the navigation was
    // accepted. The outcome comes with NavigationCompleted, which must be subscribed beforehand in
    // order not to miss it.
    VTL_COM_METHOD(Navigate(LPCWSTR uri));
    VTL_COM_METHOD(NavigateToString(LPCWSTR htmlContent));
    VTL_COM_METHOD(add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* eventHandler,
                                          EventRegistrationToken* token));
    VTL_COM_METHOD(remove_NavigationStarting(EventRegistrationToken token));
    VTL_COM_METHOD(add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* eventHandler,
                                      EventRegistrationToken* token));
    VTL_COM_METHOD(remove_ContentLoading(EventRegistrationToken token));
    VTL_COM_METHOD(add_SourceChanged(ICoreWebView2SourceChangedEventHandler* eventHandler,
                                     EventRegistrationToken* token));
    VTL_COM_METHOD(remove_SourceChanged(EventRegistrationToken token));
    VTL_COM_METHOD(add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* eventHandler,
                                      EventRegistrationToken* token));
    VTL_COM_METHOD(remove_HistoryChanged(EventRegistrationToken token));
    VTL_COM_METHOD(add_NavigationCompleted(
        ICoreWebView2NavigationCompletedEventHandler* eventHandler, EventRegistrationToken* token));
    VTL_COM_METHOD(remove_NavigationCompleted(EventRegistrationToken token));
    VTL_COM_METHOD(add_FrameNavigationStarting(
        ICoreWebView2NavigationStartingEventHandler* eventHandler, EventRegistrationToken* token));
    VTL_COM_METHOD(remove_FrameNavigationStarting(EventRegistrationToken token));
    VTL_COM_METHOD(add_FrameNavigationCompleted(
        ICoreWebView2NavigationCompletedEventHandler* eventHandler, EventRegistrationToken* token));
    VTL_COM_METHOD(remove_FrameNavigationCompleted(EventRegistrationToken token));
    VTL_COM_METHOD(add_ScriptDialogOpening(
        ICoreWebView2ScriptDialogOpeningEventHandler* eventHandler, EventRegistrationToken* token));
    VTL_COM_METHOD(remove_ScriptDialogOpening(EventRegistrationToken token));
    VTL_COM_METHOD(add_PermissionRequested(
        ICoreWebView2PermissionRequestedEventHandler* eventHandler, EventRegistrationToken* token));
    VTL_COM_METHOD(remove_PermissionRequested(EventRegistrationToken token));
    VTL_COM_METHOD(add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* eventHandler,
                                     EventRegistrationToken* token));
    VTL_COM_METHOD(remove_ProcessFailed(EventRegistrationToken token));
    // Applies to documents created later, frames included, and runs before their own scripts; a
    // document already loaded is not touched. Registration is asynchronous, so wait for the
    // completion handler before a navigation that depends on the script.
    VTL_COM_METHOD(AddScriptToExecuteOnDocumentCreated(
        LPCWSTR javaScript,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler));
    VTL_COM_METHOD(RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id));
    // Runs in the document that is current now, and its effect ends with that document, unlike the
    // registration above.
    VTL_COM_METHOD(ExecuteScript(LPCWSTR javaScript,
                                 ICoreWebView2ExecuteScriptCompletedHandler* handler));
    // Returns before the image exists. Treat the stream as in use until the handler has run, and
    // do not read or move it meanwhile.
    VTL_COM_METHOD(CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat,
                                  IStream* imageStream,
                                  ICoreWebView2CapturePreviewCompletedHandler* handler));
    VTL_COM_METHOD(Reload());
    VTL_COM_METHOD(PostWebMessageAsJson(LPCWSTR webMessageAsJson));
    VTL_COM_METHOD(PostWebMessageAsString(LPCWSTR webMessageAsString));
    VTL_COM_METHOD(add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                          EventRegistrationToken* token));
    VTL_COM_METHOD(remove_WebMessageReceived(EventRegistrationToken token));
    // The handler's type is only declared ahead in this header, so MakeHandler cannot build one:
    // it needs the IID and the type of Invoke. Observing the outcome would first require a full
    // definition of that interface.
    VTL_COM_METHOD(CallDevToolsProtocolMethod(
        LPCWSTR methodName, LPCWSTR parametersAsJson,
        ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler));
    VTL_COM_METHOD(get_BrowserProcessId(UINT32* value));
    VTL_COM_METHOD(get_CanGoBack(BOOL* canGoBack));
    VTL_COM_METHOD(get_CanGoForward(BOOL* canGoForward));
    VTL_COM_METHOD(GoBack());
    VTL_COM_METHOD(GoForward());
    VTL_COM_METHOD(GetDevToolsProtocolEventReceiver(
        LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver));
    VTL_COM_METHOD(Stop());
    VTL_COM_METHOD(add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* eventHandler,
                                          EventRegistrationToken* token));
    VTL_COM_METHOD(remove_NewWindowRequested(EventRegistrationToken token));
    VTL_COM_METHOD(
        add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* eventHandler,
                                 EventRegistrationToken* token));
    VTL_COM_METHOD(remove_DocumentTitleChanged(EventRegistrationToken token));
    VTL_COM_METHOD(get_DocumentTitle(LPWSTR* title));
    // The SDK passes a VARIANT here; the runtime never adds host objects, so
    // the parameter stays opaque.
    VTL_COM_METHOD(AddHostObjectToScript(LPCWSTR name, void* object));
    // The host object methods hold slots 49 and 50 whether or not they are called. Dropping either
    // would move OpenDevToolsWindow and everything after it.
    VTL_COM_METHOD(RemoveHostObjectFromScript(LPCWSTR name));
    VTL_COM_METHOD(OpenDevToolsWindow());
    VTL_COM_METHOD(add_ContainsFullScreenElementChanged(
        ICoreWebView2ContainsFullScreenElementChangedEventHandler* eventHandler,
        EventRegistrationToken* token));
    VTL_COM_METHOD(remove_ContainsFullScreenElementChanged(EventRegistrationToken token));
    // The changed event passes no flag, so its handler calls this to learn whether full screen was
    // entered or left.
    VTL_COM_METHOD(get_ContainsFullScreenElement(BOOL* containsFullScreenElement));
    VTL_COM_METHOD(
        add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* eventHandler,
                                 EventRegistrationToken* token));
    VTL_COM_METHOD(remove_WebResourceRequested(EventRegistrationToken token));
    // WebResourceRequested is raised only for requests that match a filter, so a subscription
    // without one stays silent. The top-level const on the parameters is not part of the
    // function's type and does not affect the binary interface.
    VTL_COM_METHOD(AddWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext));
    // Takes the same address pattern and context as the call that added the filter.
    VTL_COM_METHOD(RemoveWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext));
    // Raised when the page asks to be closed, as window.close() does. The engine does not close
    // the host's window; that is up to the handler.
    VTL_COM_METHOD(
        add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* eventHandler,
                                 EventRegistrationToken* token));
    VTL_COM_METHOD(remove_WindowCloseRequested(EventRegistrationToken token));
};

// The later web view interfaces each extend the one before; `Base` names it,
// so an object implementing the last answers for all of them.
class ICoreWebView2_2 : public ICoreWebView2 {
  public:
    using Base = ICoreWebView2;
    static constexpr IID Iid = {
        0x9E8F0CF8, 0xE670, 0x4B5E, {0xB2, 0xBC, 0x73, 0xE0, 0x61, 0xE3, 0x18, 0x4C}};
    // Continues where ICoreWebView2 ends, at slot 61, and the seven methods here run to slot 67. A
    // method added to the base would therefore shift this class and those derived from it.
    VTL_COM_METHOD(add_WebResourceResponseReceived(
        ICoreWebView2WebResourceResponseReceivedEventHandler* eventHandler,
        EventRegistrationToken* token));
    VTL_COM_METHOD(remove_WebResourceResponseReceived(EventRegistrationToken token));
    VTL_COM_METHOD(NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest* request));
    VTL_COM_METHOD(add_DOMContentLoaded(ICoreWebView2DOMContentLoadedEventHandler* eventHandler,
                                        EventRegistrationToken* token));
    VTL_COM_METHOD(remove_DOMContentLoaded(EventRegistrationToken token));
    VTL_COM_METHOD(get_CookieManager(ICoreWebView2CookieManager** cookieManager));
    // Leads from a web view back to its environment, so a handler that has only the sender can
    // still reach CreateWebResourceResponse.
    VTL_COM_METHOD(get_Environment(ICoreWebView2Environment** environment));
};

class ICoreWebView2_3 : public ICoreWebView2_2 {
  public:
    using Base = ICoreWebView2_2;
    static constexpr IID Iid = {
        0xA0D6DF20, 0x3B92, 0x416D, {0xAA, 0x0C, 0x43, 0x7A, 0x9C, 0x72, 0x78, 0x57}};
    // Works on a web view whose controller has been made invisible, so call put_IsVisible(FALSE)
    // first. The handler reports whether suspension succeeded.
    VTL_COM_METHOD(TrySuspend(ICoreWebView2TrySuspendCompletedHandler* handler));
    VTL_COM_METHOD(Resume());
    VTL_COM_METHOD(get_IsSuspended(BOOL* isSuspended));
    VTL_COM_METHOD(SetVirtualHostNameToFolderMapping(
        LPCWSTR hostName, LPCWSTR folderPath, COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind));
    VTL_COM_METHOD(ClearVirtualHostNameToFolderMapping(LPCWSTR hostName));
};

class ICoreWebView2_4 : public ICoreWebView2_3 {
  public:
    using Base = ICoreWebView2_3;
    static constexpr IID Iid = {
        0x20D02D59, 0x6DF2, 0x42DC, {0xBD, 0x06, 0xF9, 0x8A, 0x69, 0x4B, 0x13, 0x02}};
    // The frame event takes slots 73 and 74, which puts add_DownloadStarting at 75 and its remove
    // at 76. Its handler type can stay incomplete, but its lines cannot go.
    VTL_COM_METHOD(add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* eventHandler,
                                    EventRegistrationToken* token));
    VTL_COM_METHOD(remove_FrameCreated(EventRegistrationToken token));
    VTL_COM_METHOD(add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* eventHandler,
                                        EventRegistrationToken* token));
    VTL_COM_METHOD(remove_DownloadStarting(EventRegistrationToken token));
};

// Hosts one web view in a parent window and owns what concerns its place there: visibility,
// bounds, zoom, focus and keys. Page content and navigation are reached through get_CoreWebView2,
// the last method, at slot 25.
class ICoreWebView2Controller : public IUnknown {
  public:
    static constexpr IID Iid = {
        0x4D00C0D1, 0x9434, 0x4EB6, {0x80, 0x78, 0x86, 0x97, 0xA5, 0x60, 0x33, 0x4F}};
    VTL_COM_METHOD(get_IsVisible(BOOL* isVisible));
    VTL_COM_METHOD(put_IsVisible(BOOL isVisible));
    VTL_COM_METHOD(get_Bounds(RECT* bounds));
    // RECT holds edges, not a width and height: an area of 800 by 600 at (10, 20) in the parent
    // window is {10, 20, 810, 620}. The structure is passed by value.
    VTL_COM_METHOD(put_Bounds(RECT bounds));
    VTL_COM_METHOD(get_ZoomFactor(double* zoomFactor));
    VTL_COM_METHOD(put_ZoomFactor(double zoomFactor));
    VTL_COM_METHOD(add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* eventHandler,
                                         EventRegistrationToken* token));
    VTL_COM_METHOD(remove_ZoomFactorChanged(EventRegistrationToken token));
    // Changes both at once, so the page does not pass through a state with the new size and the
    // old zoom.
    VTL_COM_METHOD(SetBoundsAndZoomFactor(RECT bounds, double zoomFactor));
    VTL_COM_METHOD(MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason));
    VTL_COM_METHOD(add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* eventHandler,
                                          EventRegistrationToken* token));
    VTL_COM_METHOD(remove_MoveFocusRequested(EventRegistrationToken token));
    VTL_COM_METHOD(add_GotFocus(ICoreWebView2FocusChangedEventHandler* eventHandler,
                                EventRegistrationToken* token));
    VTL_COM_METHOD(remove_GotFocus(EventRegistrationToken token));
    VTL_COM_METHOD(add_LostFocus(ICoreWebView2FocusChangedEventHandler* eventHandler,
                                 EventRegistrationToken* token));
    VTL_COM_METHOD(remove_LostFocus(EventRegistrationToken token));
    VTL_COM_METHOD(
        add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler,
                                  EventRegistrationToken* token));
    VTL_COM_METHOD(remove_AcceleratorKeyPressed(EventRegistrationToken token));
    VTL_COM_METHOD(get_ParentWindow(HWND* parentWindow));
    VTL_COM_METHOD(put_ParentWindow(HWND parentWindow));
    // Call this when the parent window moves. The bounds are relative to the parent and do not
    // change then, so the engine would otherwise place popups and similar windows by the old
    // screen position.
    VTL_COM_METHOD(NotifyParentWindowPositionChanged());
    // Shuts the web view down for good. Call it before giving up the controller, as other
    // references to the web view may still be held, and expect later calls on the web view to
    // fail.
    VTL_COM_METHOD(Close());
    VTL_COM_METHOD(get_CoreWebView2(ICoreWebView2** coreWebView2));
};

class ICoreWebView2Environment : public IUnknown {
  public:
    static constexpr IID Iid = {
        0xB96D755E, 0x0319, 0x4E92, {0xA2, 0x96, 0x23, 0x43, 0x6F, 0x46, 0xA1, 0xFC}};
    // Returns before there is a controller; the handler receives it or an error. The parent window
    // must still exist when that happens, so a host closing early has to allow for a pending
    // creation.
    VTL_COM_METHOD(CreateCoreWebView2Controller(
        HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler));
    // The headers are one string with a line break between them, for example a Content-Type line
    // followed by a Cache-Control line. The content stream can be one from CreateSourceStream,
    // which spares a large body from being held in memory whole.
    VTL_COM_METHOD(CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reasonPhrase,
                                             LPCWSTR headers,
                                             ICoreWebView2WebResourceResponse** response));
    VTL_COM_METHOD(get_BrowserVersionString(LPWSTR* versionInfo));
    VTL_COM_METHOD(add_NewBrowserVersionAvailable(
        ICoreWebView2NewBrowserVersionAvailableEventHandler* eventHandler,
        EventRegistrationToken* token));
    VTL_COM_METHOD(remove_NewBrowserVersionAvailable(EventRegistrationToken token));
};

#pragma GCC diagnostic pop

#undef VTL_COM_METHOD

// ---------------------------------------------------------------------------
// The loader library's exports: plain C names, __stdcall on 32-bit Windows
// (the SDK's STDAPI). The SDK's loader has CreateCoreWebView2Environment and
// GetAvailableCoreWebView2BrowserVersionString; it has no
// GetCoreWebView2BrowserVersionString, which only our own engine libraries
// export, so the control falls back to the SDK's name (same signature).

using CreateCoreWebView2EnvironmentFunction = HRESULT STDMETHODCALLTYPE(
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
using GetCoreWebView2BrowserVersionStringFunction = HRESULT
STDMETHODCALLTYPE(PCWSTR browserExecutableFolder, LPWSTR* versionInfo);
using GetAvailableCoreWebView2BrowserVersionStringFunction =
    GetCoreWebView2BrowserVersionStringFunction;

// Names for looking the functions up in the loader library. A lookup by name yields an address
// without a type, so the compiler cannot check that a name is paired with the right function type
// above; change the two together.
inline constexpr const char* CreateCoreWebView2EnvironmentName = "CreateCoreWebView2Environment";
inline constexpr const char* GetCoreWebView2BrowserVersionStringName =
    "GetCoreWebView2BrowserVersionString";
inline constexpr const char* GetAvailableCoreWebView2BrowserVersionStringName =
    "GetAvailableCoreWebView2BrowserVersionString";

#if defined(_WIN32) && !defined(_WIN64)
// On x86 a method or loader function without __stdcall still compiles but
// corrupts the stack at the first call; GCC keeps the calling convention in
// the function type, so a slip in the macros shows here.
static_assert(std::is_same_v<decltype(&ICoreWebView2::Navigate),
                             HRESULT (__stdcall ICoreWebView2::*)(LPCWSTR)>);
// Covers the handler macro, which builds its methods through VTL_COM_METHOD as well. Here the
// engine is the caller, so a wrong convention would show in calls coming in.
static_assert(std::is_same_v<decltype(&ICoreWebView2NavigationStartingEventHandler::Invoke),
                             HRESULT (__stdcall ICoreWebView2NavigationStartingEventHandler::*)(
                                 ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*)>);
// The aliases name function types, not pointers, so the `*` is added here to compare pointer
// types.
static_assert(std::is_same_v<
              CreateCoreWebView2EnvironmentFunction*,
              HRESULT(__stdcall*)(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*)>);
static_assert(std::is_same_v<GetCoreWebView2BrowserVersionStringFunction*,
                             HRESULT(__stdcall*)(PCWSTR, LPWSTR*)>);
// Also checks a method of the last derived web view interface, parameter types included.
static_assert(
    std::is_same_v<decltype(&ICoreWebView2_4::add_DownloadStarting),
                   HRESULT (__stdcall ICoreWebView2_4::*)(
                       ICoreWebView2DownloadStartingEventHandler*, EventRegistrationToken*)>);
// The reverse check: if the compiler ignored calling conventions in types, the assertions above
// would hold for any convention and prove nothing. This one would then fail.
static_assert(!std::is_same_v<GetCoreWebView2BrowserVersionStringFunction*,
                              HRESULT(__cdecl*)(PCWSTR, LPWSTR*)>);
#endif
