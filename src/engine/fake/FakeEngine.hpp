/*
 * Declares the fake engine and the COM objects it hands out, which form a chain: an environment
 * completion yields a FakeEnvironment, that queues controller requests, and a finished controller
 * leads to its web view. Calls that pass through FakeEngine::Enter are logged there and can be
 * stopped. Tests script results in public fields, raise events on the web view or controller and
 * read the handlers' answers from the returned arguments. The mutex covers the log, failures,
 * observer and created objects but not the scripted fields, so set those before the call that
 * reads them.
 */
#pragma once

#include "engine/ComObject.hpp"
#include "engine/EventHandlers.hpp"
#include "engine/WebView2.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A scripted stand-in for the browser engine, implementing the same
// interfaces. It records every call made on it, fails any call with a chosen
// HRESULT, raises events when the test says, and holds the runtime to what
// WebView2 enforces: the environment is created only from the UI thread's
// single-threaded apartment, and every completion is posted to that
// thread's loop (Platform::UiThread), never run inside the call.
//
// In-process, tests use FakeEngine::Instance() directly; built as a loader
// library (vtl_fake_engine_loader) it exports the three loader functions
// over the same instance, reachable through VantrelFakeEngineInstance().
namespace Vantrel::Engine::Fake {

class FakeEnvironment;
class FakeController;
class FakeWebView;
class FakeSettings;

// One recorded call: "Interface::Method" and its main argument as text.
struct Call {
    // The key that CountCalls and FailCall compare in full, with the interface that declares the
    // method: ICoreWebView2_4::add_DownloadStarting, not ICoreWebView2::add_DownloadStarting.
    std::string method;
    // Empty when the method passes nothing. put_Cancel, for one, passes true or false, and
    // remove_DownloadStarting the token's number.
    std::string argument;
};

// The one place where the fakes meet: a process has a single instance per module, created by the
// first Instance call. State carries over from test to test until Reset, except the call observer,
// which has to be removed by hand.
class FakeEngine {
  public:
    // Returns the same object on every call, from any thread; callers must not delete it.
    static FakeEngine& Instance();

    // Forgets every object, call, failure and scripted value.
    void Reset();

    // --- What the loader functions and the environment do
    std::string browserVersion = "120.0.2210.91";
    // Result of CreateCoreWebView2Environment itself (called off the UI
    // thread's apartment it answers CO_E_NOTINITIALIZED or RPC_E_CHANGED_MODE).
    HRESULT environmentCallResult = S_OK;
    // What its completion reports (a failure delivers no environment).
    HRESULT environmentResult = S_OK;
    // Keep the environment completion until CompleteEnvironmentCreation().
    bool holdEnvironmentCompletion = false;
    // What the controller completion reports (a failure delivers no
    // controller). It is posted to the UI thread unless held.
    HRESULT controllerResult = S_OK;
    // Read when the controller is requested. Setting it back to false releases nothing by itself:
    // a held request waits for CompleteControllerCreation, or for the task posted by a later
    // request to the same environment that is not held.
    bool holdControllerCompletion = false;
    // Navigate plays a navigation on the UI thread: NavigationStarting, a
    // WebResourceRequested for the address when a filter matches it,
    // SourceChanged, ContentLoading, HistoryChanged and NavigationCompleted.
    bool autoNavigate = true;
    // What get_BrowserProcessId answers.
    UINT32 browserProcessId = 0;

    // Success means only that the request was accepted. The handler hears of environmentResult
    // later, and that field is read at that moment, so a test can still change it in between.
    HRESULT CreateEnvironment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
    // Answers E_POINTER for a null target and E_OUTOFMEMORY when the string cannot be made.
    HRESULT GetBrowserVersion(LPWSTR* versionInfo);
    // Runs held completions (on the calling thread / the UI thread).
    void CompleteEnvironmentCreation();
    // Serves all requests waiting at the latest environment, in the order they were made, and does
    // nothing when there is no environment. controllerResult is read anew for each one.
    void CompleteControllerCreation();

    // --- Failure injection: the named method ("ICoreWebView2::Navigate")
    // answers `result` from now on and does nothing else.
    void FailCall(const std::string& method, HRESULT result);
    // Lifts all failures at once but keeps the log and the scripted results, unlike Reset.
    void ClearFailures();

    // --- The call log
    std::vector<Call> Calls() const;
    // The methods in call order with repeats kept, for comparing a whole sequence in one go.
    std::vector<std::string> CallNames() const;
    // Counts failed calls too, because they are logged before the failure is answered.
    std::size_t CountCalls(const std::string& method) const;
    // Empties the log alone, so a test can ignore the calls of its setup while its injected
    // failures stay in force.
    void ClearCalls();
    // Told of every call as it is recorded, on the caller's thread and
    // outside the engine's lock; Reset keeps it. An empty function removes it.
    void SetCallObserver(std::function<void(const Call&)> observer);

    // --- The objects created so far (the latest of each), or nullptr.
    FakeEnvironment* Environment() const;
    // A borrowed pointer: the engine's reference may go with Reset or with the next controller, so
    // hold a ComPtr to use the object for longer.
    FakeController* Controller() const;
    // Reached through the latest controller, so null as long as there is no controller.
    FakeWebView* WebView() const;
    // Counts successes: a completion that reports a failure adds nothing.
    std::size_t EnvironmentsCreated() const;
    std::size_t ControllersCreated() const;

    // Used by the fake objects: records the call and answers the injected
    // failure, or S_OK to go on.
    HRESULT Enter(const std::string& method, std::string argument = {});
    // Makes the controller the latest one and counts it. It has to be called before the completion
    // handler, so that the handler can find the controller here.
    void ControllerCreated(FakeController* controller);

  private:
    // Private, so that Instance stays the only way to get an engine.
    FakeEngine() = default;

    // Not recursive, and released before handlers or the observer are called, since both may enter
    // the engine again. Mutable so that const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    // One result per method name; a second FailCall for the same name replaces the first.
    std::map<std::string, HRESULT> failures_;
    std::function<void(const Call&)> callObserver_;
    // Requests accepted but not yet answered. An unheld request passes through here as well, until
    // its posted task runs.
    std::vector<ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>>
        heldEnvironmentHandlers_;
    // Kept as interface pointers, which the accessors cast down; only fake objects may be stored
    // in these two.
    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    std::size_t environmentsCreated_ = 0;
    std::size_t controllersCreated_ = 0;

    friend class FakeEnvironment;
};

// The settings object of a web view. All switches start on, as WebView2's do, so a field found
// FALSE was turned off by someone.
class FakeSettings final : public ComObject<ICoreWebView2Settings> {
  public:
    BOOL isScriptEnabled = TRUE;
    BOOL isWebMessageEnabled = TRUE;
    BOOL areDefaultScriptDialogsEnabled = TRUE;
    BOOL isStatusBarEnabled = TRUE;
    BOOL areDevToolsEnabled = TRUE;
    BOOL areDefaultContextMenusEnabled = TRUE;
    BOOL areHostObjectsAllowed = TRUE;
    BOOL isZoomControlEnabled = TRUE;
    BOOL isBuiltInErrorPageEnabled = TRUE;

    HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL value) override;

  private:
    // Get only reads the field and so takes it by value, while Put needs the reference to change
    // it.
    HRESULT Get(const char* name, BOOL field, BOOL* value);
    HRESULT Put(const char* name, BOOL& field, BOOL value);
};

// The arguments of every event the fake raises. Fields hold what the
// handler reads; what it writes lands in them too.
class FakeNavigationStartingArgs final
    : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
  public:
    std::string uri;
    // Zero until set; the web view's counter starts at 1, so the default is not the first id it
    // would give.
    UINT64 navigationId = 0;
    // Handlers can read this and isRedirected but have no setter for them; cancel is the one field
    // they can change.
    BOOL isUserInitiated = FALSE;
    BOOL isRedirected = FALSE;
    // What put_Cancel stores. PlayDownload gives up on any nonzero value, before it requests the
    // address.
    BOOL cancel = FALSE;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** value) override;
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
};

class FakeNavigationCompletedArgs final
    : public ComObject<ICoreWebView2NavigationCompletedEventArgs> {
  public:
    BOOL isSuccess = TRUE;
    COREWEBVIEW2_WEB_ERROR_STATUS webErrorStatus = 0;
    // WebView2 gives a start and its completion the same id, which lets a handler pair them.
    UINT64 navigationId = 0;
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;
};

// The request's headers, as the handler reads them.
class FakeHttpRequestHeaders final : public ComObject<ICoreWebView2HttpRequestHeaders> {
  public:
    // A list of pairs, so order and repeated names can be kept.
    std::vector<std::pair<std::string, std::string>> headers;
    HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) override;
    HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
    HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) override;

  private:
    // Hands out a pointer, not a copy; one that points into headers is no longer valid once that
    // vector grows or loses the entry.
    const std::pair<std::string, std::string>* Find(LPCWSTR name) const;
};

// The request half of a WebResourceRequested event, with GET and no headers object until the
// raiser fills it in.
class FakeWebResourceRequest final : public ComObject<ICoreWebView2WebResourceRequest> {
  public:
    std::string uri;
    std::string method = "GET";
    // Null by default, so it has to be set before there is an object for get_Headers to hand out.
    ComPtr<FakeHttpRequestHeaders> headers;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Content(IStream** value) override;
    HRESULT STDMETHODCALLTYPE put_Content(IStream* value) override;
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** value) override;
};

// The answer a handler gives to a request. FakeEnvironment::CreateWebResourceResponse makes one
// and overwrites all four fields.
class FakeWebResourceResponse final : public ComObject<ICoreWebView2WebResourceResponse> {
  public:
    // May be null, and PlayDownload then goes on with empty content. It is a stream and not bytes,
    // because WebView2 takes bodies as IStream.
    ComPtr<IStream> content;
    int statusCode = 200;
    std::string reasonPhrase;
    // The whole header block as one string, as CreateWebResourceResponse receives it; the request
    // side keeps pairs instead.
    std::string headers;
    HRESULT STDMETHODCALLTYPE get_Content(IStream** value) override;
    HRESULT STDMETHODCALLTYPE put_Content(IStream* value) override;
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** value) override;
    HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) override;
    HRESULT STDMETHODCALLTYPE put_StatusCode(int value) override;
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR value) override;
};

// Joins a request with the response a handler gives. PlayDownload reads response after the event
// and takes a null one as an empty body.
class FakeWebResourceRequestedArgs final
    : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
  public:
    ComPtr<FakeWebResourceRequest> request;
    // Held by its interface, since put_Response accepts any object that implements it.
    ComPtr<ICoreWebView2WebResourceResponse> response;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    // The engine refused the request before raising the event.
    bool refused = false;
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** value) override;
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** value) override;
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
    HRESULT STDMETHODCALLTYPE
    get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) override;
};

// A message from the page in the two forms a handler can ask for: JSON, and the plain string when
// it was one.
class FakeWebMessageReceivedArgs final
    : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
  public:
    std::string source;
    std::string json;
    // Unset unless the raiser passes a string. For a page that posts the number 5, json would hold
    // 5 and text no value; for the string hi, json would carry the quotes and text would not.
    std::optional<std::string> text;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;
};

// Handlers can only mark the request handled: they can neither supply a window nor defer the
// event.
class FakeNewWindowRequestedArgs final
    : public ComObject<ICoreWebView2NewWindowRequestedEventArgs> {
  public:
    std::string uri;
    // The event's outcome: FALSE after the handlers have returned means that the window was left
    // to the engine.
    BOOL handled = FALSE;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* value) override;
    HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** value) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
    HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) override;
};

// Handlers must choose the state before they return, since no deferral is given.
class FakePermissionRequestedArgs final
    : public ComObject<ICoreWebView2PermissionRequestedEventArgs> {
  public:
    std::string uri;
    COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS;
    // DEFAULT leaves the decision to the engine, which in WebView2 means the user is asked. A
    // handler that puts DEFAULT itself looks the same here; the call log shows the difference.
    COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* value) override;
    HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
};

// A deferral handed out by an event's arguments: the event stays open until
// Complete, which ends it from the UI thread's loop, never inside the call.
class FakeDeferral final : public ComObject<ICoreWebView2Deferral> {
  public:
    // The callback must own what it touches: Complete hands it to the loop, where it runs after
    // the caller of Complete has gone on.
    explicit FakeDeferral(std::function<void()> onComplete) : onComplete_(std::move(onComplete)) {}
    // Set as soon as Complete is called, while the callback still waits in the loop; for the real
    // end of the event look at finished in the arguments.
    bool completed = false;
    HRESULT STDMETHODCALLTYPE Complete() override;

  private:
    // Empty once Complete has taken it, which is how a repeated Complete is recognised.
    std::function<void()> onComplete_;
};

// The operation behind a download. Only the address and the final path are answered; the progress,
// state and control methods log the call and return E_NOTIMPL.
class FakeDownloadOperation final : public ComObject<ICoreWebView2DownloadOperation> {
  public:
    std::string uri;
    // Empty while the handlers run, because their changes go to the arguments' own resultFilePath.
    // Finish copies the path here, but not for a cancelled download.
    std::string resultFilePath;
    HRESULT STDMETHODCALLTYPE
    add_BytesReceivedChanged(ICoreWebView2BytesReceivedChangedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_EstimatedEndTimeChanged(ICoreWebView2EstimatedEndTimeChangedEventHandler* handler,
                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                               EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(std::int64_t* value) override;
    HRESULT STDMETHODCALLTYPE get_BytesReceived(std::int64_t* value) override;
    HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* value) override;
    HRESULT STDMETHODCALLTYPE
    get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* value) override;
    HRESULT STDMETHODCALLTYPE Cancel() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Resume() override;
    HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* value) override;
};

// A download as the engine starts it. Once the event is over (its handlers
// returned and a deferral they took completed), the engine goes on with
// what they left: the download is cancelled, or its content is written to
// the result file path then in force.
class FakeDownloadStartingArgs final : public ComObject<ICoreWebView2DownloadStartingEventArgs> {
  public:
    // Must be set before the event is raised, because Finish writes through it without a test for
    // null.
    ComPtr<FakeDownloadOperation> operation;
    BOOL cancel = FALSE;
    // Begins as the engine's proposal and may be replaced through put_ResultFilePath; Finish uses
    // the last value.
    std::string resultFilePath;
    // Recorded for the test alone: Finish does not look at it, so a handled download is still
    // written. In WebView2 it hides the default download dialog.
    BOOL handled = FALSE;
    // Created by the first GetDeferral and never cleared, so null after the event means that no
    // handler asked to defer.
    ComPtr<FakeDeferral> deferral;
    // What the engine received for the download.
    std::string content;
    // The event is over; `saved` says whether the content was written.
    bool finished = false;
    // False also before the end and for a cancelled download, so read it together with finished
    // and cancel.
    bool saved = false;
    HRESULT STDMETHODCALLTYPE
    get_DownloadOperation(ICoreWebView2DownloadOperation** value) override;
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
    // The deferral and the arguments hold each other until Complete, so a deferral that is taken
    // has to be completed for both to be released.
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
    // Ends the event and carries the download out.
    void Finish();
};

// A key event the controller offers to its handlers; handled carries their verdict back.
class FakeAcceleratorKeyPressedArgs final
    : public ComObject<ICoreWebView2AcceleratorKeyPressedEventArgs> {
  public:
    COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
    UINT virtualKey = 0;
    // The raw message parameter of the key press, passed on as it is; get_PhysicalKeyStatus does
    // not decode it.
    INT lParam = 0;
    BOOL handled = FALSE;
    HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) override;
    HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* value) override;
    HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* value) override;
    HRESULT STDMETHODCALLTYPE
    get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override;
};

// The receiver of one DevTools protocol event. Its name is fixed when it is made, and received
// holds its handlers apart from the web view's own lists.
class FakeDevToolsReceiver final : public ComObject<ICoreWebView2DevToolsProtocolEventReceiver> {
  public:
    explicit FakeDevToolsReceiver(std::string eventName) : eventName_(std::move(eventName)) {}
    const std::string& EventName() const { return eventName_; }
    HRESULT STDMETHODCALLTYPE add_DevToolsProtocolEventReceived(
        ICoreWebView2DevToolsProtocolEventReceivedEventHandler* handler,
        EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_DevToolsProtocolEventReceived(EventRegistrationToken token) override;

    EventHandlers<ICoreWebView2DevToolsProtocolEventReceivedEventHandler> received;

  private:
    std::string eventName_;
};

// The web view, written against ICoreWebView2_4 so that one object also answers for the older
// interfaces which that one extends. Tests raise its events through the Raise methods, and the
// handlers are kept in one list per event.
class FakeWebView final : public ComObject<ICoreWebView2_4> {
  public:
    FakeWebView();

    // State the getters answer.
    std::string source = "about:blank";
    std::string documentTitle;
    BOOL canGoBack = FALSE;
    BOOL canGoForward = FALSE;
    BOOL containsFullScreenElement = FALSE;
    // Reference-counted, so a settings object that was handed out can outlive the web view.
    ComPtr<FakeSettings> settings;
    // What the runtime handed over.
    std::vector<std::string> documentScripts;
    std::vector<std::string> postedJsonMessages;
    // Each filter is an address pattern with the context it was added for. MatchesFilter takes an
    // address only.
    std::vector<std::pair<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> resourceFilters;
    std::vector<std::string> executedScripts;
    // What ExecuteScript's completion reports; it is posted to the UI thread.
    HRESULT executeScriptResult = S_OK;
    // The JSON of null, which is what WebView2 reports for a script without a result. This is JSON
    // text, so a string result needs its own quotes.
    std::string executeScriptResultJson = "null";
    // Separate from executeScriptResult, so a test can script the two apart.
    HRESULT capturePreviewResult = S_OK;
    // VTL_ENTER_OPEN tests this name in the object it is used in, so renaming it breaks the macro;
    // FakeController has a flag of its own.
    bool closed = false;

    // --- Events, raised synchronously on the calling (UI) thread. Each
    // returns the arguments object so the test sees what handlers set.
    ComPtr<FakeNavigationStartingArgs> RaiseNavigationStarting(const std::string& uri,
                                                               bool isRedirected = false,
                                                               bool isUserInitiated = false);
    ComPtr<FakeNavigationCompletedArgs>
    RaiseNavigationCompleted(bool isSuccess, COREWEBVIEW2_WEB_ERROR_STATUS status);
    // PlayDownload calls this in place of RaiseNavigationStarting when inFrame is set and reads
    // cancel from the result at once, so the result must not be null.
    ComPtr<FakeNavigationStartingArgs> RaiseFrameNavigationStarting(const std::string& uri,
                                                                    bool isUserInitiated = false);
    ComPtr<FakeNavigationCompletedArgs>
    RaiseFrameNavigationCompleted(bool isSuccess, COREWEBVIEW2_WEB_ERROR_STATUS status);
    void RaiseSourceChanged(bool isNewDocument);
    void RaiseHistoryChanged();
    // Takes the navigation id from the caller, so that it can match the one in NavigationStarting.
    void RaiseContentLoading(bool isErrorPage, UINT64 navigationId);
    void RaiseDocumentTitleChanged(const std::string& title);
    // Look at handled in the result to see whether a handler took over the window.
    ComPtr<FakeNewWindowRequestedArgs> RaiseNewWindowRequested(const std::string& uri);
    // Raised only when a filter matches, as the real engine does, and never
    // for a fetch of a file: address, which the engine refuses first.
    // `range` is the request's Range header; empty: none.
    ComPtr<FakeWebResourceRequestedArgs> RaiseWebResourceRequested(
        const std::string& uri,
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT,
        const std::string& range = {});
    void RaiseScriptDialogOpening();
    ComPtr<FakePermissionRequestedArgs> RaisePermissionRequested(const std::string& uri,
                                                                 COREWEBVIEW2_PERMISSION_KIND kind);
    // The browser process's end closes this web view and its controller
    // first: every later call but Close and the removal of handlers answers
    // HRESULT_FROM_WIN32(ERROR_INVALID_STATE), as WebView2's do.
    void RaiseProcessFailed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    // Without text, a handler that asks for a string gets E_INVALIDARG and has only json to go by.
    void RaiseWebMessageReceived(const std::string& source, const std::string& json,
                                 std::optional<std::string> text = std::nullopt);
    void RaiseContainsFullScreenElementChanged(bool contains);
    void RaiseWindowCloseRequested();
    // A download starts, proposed by the engine at `resultFilePath`, of
    // `content`; the returned arguments say, once `finished`, what became
    // of it.
    ComPtr<FakeDownloadStartingArgs> RaiseDownloadStarting(const std::string& uri,
                                                           const std::string& resultFilePath,
                                                           std::string content = {});
    // A navigation that becomes a download, as WebView2 plays it:
    // NavigationStarting (a frame's when `inFrame`), the request of the
    // address (the handler's answer is what is downloaded), then
    // DownloadStarting. Null when the navigation was cancelled.
    ComPtr<FakeDownloadStartingArgs> PlayDownload(const std::string& uri,
                                                  const std::string& resultFilePath,
                                                  bool isUserInitiated, bool inFrame = false);
    // The receiver of a DevTools protocol event, as GetDevToolsProtocolEventReceiver hands it out.
    FakeDevToolsReceiver* DevToolsReceiver(const std::string& eventName);
    void RaiseDevToolsProtocolEvent(const std::string& eventName, const std::string& parameterJson);

    bool MatchesFilter(const std::string& uri) const;
    // Every handler registered on the web view, over all its events.
    std::size_t RegisteredHandlerCount() const;

    // One list for each event. Add returns the token that Remove needs, and Raise passes the
    // sender and the arguments to the handlers, as the DownloadStarting methods do.
    EventHandlers<ICoreWebView2NavigationStartingEventHandler> navigationStarting;
    EventHandlers<ICoreWebView2ContentLoadingEventHandler> contentLoading;
    EventHandlers<ICoreWebView2SourceChangedEventHandler> sourceChanged;
    EventHandlers<ICoreWebView2HistoryChangedEventHandler> historyChanged;
    EventHandlers<ICoreWebView2NavigationCompletedEventHandler> navigationCompleted;
    // Frames have lists of their own with the handler types of the top-level events, so take care
    // to use the right one: the compiler cannot tell them apart.
    EventHandlers<ICoreWebView2NavigationStartingEventHandler> frameNavigationStarting;
    EventHandlers<ICoreWebView2NavigationCompletedEventHandler> frameNavigationCompleted;
    EventHandlers<ICoreWebView2ScriptDialogOpeningEventHandler> scriptDialogOpening;
    EventHandlers<ICoreWebView2PermissionRequestedEventHandler> permissionRequested;
    EventHandlers<ICoreWebView2ProcessFailedEventHandler> processFailed;
    EventHandlers<ICoreWebView2WebMessageReceivedEventHandler> webMessageReceived;
    EventHandlers<ICoreWebView2NewWindowRequestedEventHandler> newWindowRequested;
    EventHandlers<ICoreWebView2DocumentTitleChangedEventHandler> documentTitleChanged;
    EventHandlers<ICoreWebView2ContainsFullScreenElementChangedEventHandler>
        containsFullScreenElementChanged;
    EventHandlers<ICoreWebView2WebResourceRequestedEventHandler> webResourceRequested;
    EventHandlers<ICoreWebView2WindowCloseRequestedEventHandler> windowCloseRequested;
    EventHandlers<ICoreWebView2DownloadStartingEventHandler> downloadStarting;

    // ICoreWebView2
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** value) override;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) override;
    HRESULT STDMETHODCALLTYPE
    add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                                 EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                                 EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                            EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                 EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_FrameNavigationCompleted(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                            EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                            EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR javaScript,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE
    ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE
    CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream* imageStream,
                   ICoreWebView2CapturePreviewCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE Reload() override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) override;
    HRESULT STDMETHODCALLTYPE
    add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
        LPCWSTR methodName, LPCWSTR parametersAsJson,
        ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) override;
    HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GoBack() override;
    HRESULT STDMETHODCALLTYPE GoForward() override;
    HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
        LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE
    add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override;
    HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, void* object) override;
    HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
    HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
        ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
        EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_ContainsFullScreenElementChanged(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE
    add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
    HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
    HRESULT STDMETHODCALLTYPE
    add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override;

    // ICoreWebView2_2 and ICoreWebView2_3: not implemented
    HRESULT STDMETHODCALLTYPE
    add_WebResourceResponseReceived(ICoreWebView2WebResourceResponseReceivedEventHandler* handler,
                                    EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_WebResourceResponseReceived(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    NavigateWithWebResourceRequest(ICoreWebView2WebResourceRequest* request) override;
    HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(
        ICoreWebView2DOMContentLoadedEventHandler* handler, EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_CookieManager(ICoreWebView2CookieManager** value) override;
    HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** value) override;
    HRESULT STDMETHODCALLTYPE TrySuspend(ICoreWebView2TrySuspendCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE Resume() override;
    HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE
    SetVirtualHostNameToFolderMapping(LPCWSTR hostName, LPCWSTR folderPath,
                                      COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND accessKind) override;
    HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) override;
    // ICoreWebView2_4
    HRESULT STDMETHODCALLTYPE add_FrameCreated(ICoreWebView2FrameCreatedEventHandler* handler,
                                               EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_DownloadStarting(
        ICoreWebView2DownloadStartingEventHandler* handler, EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) override;

  private:
    void PlayNavigation(const std::string& uri);

    // One receiver per event name, since the key is unique. The map's reference keeps a receiver
    // alive, so a raw pointer to it stays good as long as its entry does.
    std::map<std::string, ComPtr<FakeDevToolsReceiver>> devToolsReceivers_;
    UINT64 nextNavigationId_ = 1;
    int nextScriptId_ = 1;
};

// Holds the web view and stands for its place in the window. CompleteControllerCreation makes it
// and passes the parent window of the original request.
class FakeController final : public ComObject<ICoreWebView2Controller> {
  public:
    explicit FakeController(HWND parentWindow);

    HWND parentWindow;
    BOOL isVisible = TRUE;
    RECT bounds{};
    double zoomFactor = 1.0;
    // Separate from the web view's flag, because the entry check of each object looks at its own;
    // both have to be set to close the pair.
    bool closed = false;
    // FakeEngine::WebView reads this directly. The web view is reference-counted, so a caller's
    // own reference can keep it past the controller.
    ComPtr<FakeWebView> webView;

    void RaiseZoomFactorChanged();
    void RaiseGotFocus();
    void RaiseLostFocus();
    // Whether a handler took the move (set Handled); when none did, the
    // engine moves the focus itself, counted in focusMovesOfItsOwn.
    bool RaiseMoveFocusRequested(COREWEBVIEW2_MOVE_FOCUS_REASON reason);
    std::size_t focusMovesOfItsOwn = 0;
    // Returns the arguments, whose handled field says whether the program claimed the key.
    ComPtr<FakeAcceleratorKeyPressedArgs>
    RaiseAcceleratorKeyPressed(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey, INT lParam);
    std::size_t RegisteredHandlerCount() const;

    EventHandlers<ICoreWebView2ZoomFactorChangedEventHandler> zoomFactorChanged;
    EventHandlers<ICoreWebView2MoveFocusRequestedEventHandler> moveFocusRequested;
    // Both focus lists use the same handler type, so a mix-up of the two would compile.
    EventHandlers<ICoreWebView2FocusChangedEventHandler> gotFocus;
    EventHandlers<ICoreWebView2FocusChangedEventHandler> lostFocus;
    EventHandlers<ICoreWebView2AcceleratorKeyPressedEventHandler> acceleratorKeyPressed;

    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* value) override;
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override;
    HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* value) override;
    HRESULT STDMETHODCALLTYPE put_ZoomFactor(double value) override;
    HRESULT STDMETHODCALLTYPE
    add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                          EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override;
    // Takes both values in one call, which lets a caller avoid the state where only one of them
    // has changed.
    HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) override;
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
    HRESULT STDMETHODCALLTYPE
    add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                            EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE
    add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                              EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* value) override;
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND value) override;
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** value) override;
};

// The way from the environment to a controller and to responses. Its queue is emptied by the
// engine, not by itself, so a request still waiting on an older environment is not served once a
// newer one exists.
class FakeEnvironment final : public ComObject<ICoreWebView2Environment> {
  public:
    // A null handler answers E_POINTER and queues nothing. Otherwise S_OK says that the request
    // was queued, not that a controller exists.
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    // The new response keeps the caller's stream itself, not a copy of its bytes, so the stream is
    // shared from then on.
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
        IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
        ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) override;
    HRESULT STDMETHODCALLTYPE
    add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                   EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE
    remove_NewBrowserVersionAvailable(EventRegistrationToken token) override;

  private:
    // Parent window and handler of each request not yet served, in order of arrival.
    std::vector<std::pair<HWND, ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>>>
        held_;
    // CompleteControllerCreation needs this to move held_ out and empty it.
    friend class FakeEngine;
};

// The loader functions over the engine of this module, for code that uses
// it in-process (the loader library's exports call them too).
CreateCoreWebView2EnvironmentFunction CreateEnvironmentInProcess;
// Like the line above, this uses a function type, so it declares a function. The definition must
// have exactly the same parameters, or it would be an overload and this one would stay without a
// body.
GetCoreWebView2BrowserVersionStringFunction GetBrowserVersionInProcess;

} // namespace Vantrel::Engine::Fake
