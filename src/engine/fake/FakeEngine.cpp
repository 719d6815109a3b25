#include "engine/fake/FakeEngine.hpp"

#include "engine/WideString.hpp"
#include "platform/UiThread.hpp"

#include <algorithm>
#include <atomic>

namespace Vantrel::Engine::Fake {

namespace {

// Reads and writes with the checks every getter and setter shares.
template <typename Value> HRESULT Answer(Value* target, Value value) {
    if (target == nullptr) {
        return E_POINTER;
    }
    *target = value;
    return S_OK;
}

HRESULT AnswerString(LPWSTR* target, const std::string& value) {
    if (target == nullptr) {
        return E_POINTER;
    }
    *target = MakeEngineString(value);
    return *target != nullptr ? S_OK : E_OUTOFMEMORY;
}

FakeEngine& Engine() {
    return FakeEngine::Instance();
}

#define VTL_ENTER(name, argument)                                                                  \
    if (const HRESULT entered = Engine().Enter(name, argument); FAILED(entered)) {                 \
        return entered;                                                                            \
    }

} // namespace

// ---------------------------------------------------------------------------
// FakeEngine

FakeEngine& FakeEngine::Instance() {
    static FakeEngine* engine = new FakeEngine();
    return *engine;
}

void FakeEngine::Reset() {
    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Controller> controller;
    std::vector<ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>> held;
    {
        const std::lock_guard lock(mutex_);
        calls_.clear();
        failures_.clear();
        held.swap(heldEnvironmentHandlers_);
        environment.Swap(environment_);
        controller.Swap(controller_);
        environmentsCreated_ = 0;
        controllersCreated_ = 0;
    }
    browserVersion = "120.0.2210.91";
    environmentCallResult = S_OK;
    environmentResult = S_OK;
    holdEnvironmentCompletion = false;
    controllerResult = S_OK;
    holdControllerCompletion = false;
    autoNavigate = true;
    browserProcessId = 0;
}

HRESULT FakeEngine::Enter(const std::string& method, std::string argument) {
    Call call{method, std::move(argument)};
    std::function<void(const Call&)> observer;
    HRESULT result = S_OK;
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(call);
        const auto failure = failures_.find(method);
        if (failure != failures_.end()) {
            result = failure->second;
        }
        observer = callObserver_;
    }
    if (observer) {
        observer(call);
    }
    return result;
}

void FakeEngine::SetCallObserver(std::function<void(const Call&)> observer) {
    const std::lock_guard lock(mutex_);
    callObserver_ = std::move(observer);
}

void FakeEngine::FailCall(const std::string& method, HRESULT result) {
    const std::lock_guard lock(mutex_);
    failures_[method] = result;
}

void FakeEngine::ClearFailures() {
    const std::lock_guard lock(mutex_);
    failures_.clear();
}

std::vector<Call> FakeEngine::Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeEngine::CallNames() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Call& call : calls_) {
        names.push_back(call.method);
    }
    return names;
}

std::size_t FakeEngine::CountCalls(const std::string& method) const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const Call& call) { return call.method == method; }));
}

void FakeEngine::ClearCalls() {
    const std::lock_guard lock(mutex_);
    calls_.clear();
}

FakeEnvironment* FakeEngine::Environment() const {
    const std::lock_guard lock(mutex_);
    return static_cast<FakeEnvironment*>(environment_.Get());
}

FakeController* FakeEngine::Controller() const {
    const std::lock_guard lock(mutex_);
    return static_cast<FakeController*>(controller_.Get());
}

FakeWebView* FakeEngine::WebView() const {
    FakeController* controller = Controller();
    return controller != nullptr ? controller->webView.Get() : nullptr;
}

std::size_t FakeEngine::EnvironmentsCreated() const {
    const std::lock_guard lock(mutex_);
    return environmentsCreated_;
}

std::size_t FakeEngine::ControllersCreated() const {
    const std::lock_guard lock(mutex_);
    return controllersCreated_;
}

void FakeEngine::ControllerCreated(FakeController* controller) {
    const std::lock_guard lock(mutex_);
    controller_ = ComPtr<ICoreWebView2Controller>(controller);
    ++controllersCreated_;
}

HRESULT
FakeEngine::CreateEnvironment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    VTL_ENTER("CreateCoreWebView2Environment", "");
    if (handler == nullptr) {
        return E_POINTER;
    }
    if (FAILED(environmentCallResult)) {
        return environmentCallResult;
    }
    {
        const std::lock_guard lock(mutex_);
        heldEnvironmentHandlers_.emplace_back(handler);
    }
    if (!holdEnvironmentCompletion) {
        CompleteEnvironmentCreation();
    }
    return S_OK;
}

void FakeEngine::CompleteEnvironmentCreation() {
    std::vector<ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>> handlers;
    {
        const std::lock_guard lock(mutex_);
        handlers.swap(heldEnvironmentHandlers_);
    }
    for (const auto& handler : handlers) {
        if (FAILED(environmentResult)) {
            handler->Invoke(environmentResult, nullptr);
            continue;
        }
        auto environment = MakeComObject<ICoreWebView2Environment, FakeEnvironment>();
        {
            const std::lock_guard lock(mutex_);
            environment_ = environment;
            ++environmentsCreated_;
        }
        handler->Invoke(S_OK, environment.Get());
    }
}

void FakeEngine::CompleteControllerCreation() {
    FakeEnvironment* environment = Environment();
    if (environment == nullptr) {
        return;
    }
    auto held = std::move(environment->held_);
    environment->held_.clear();
    for (auto& [parent, handler] : held) {
        if (FAILED(controllerResult)) {
            handler->Invoke(controllerResult, nullptr);
            continue;
        }
        auto controller = MakeComObject<ICoreWebView2Controller, FakeController>(parent);
        ControllerCreated(static_cast<FakeController*>(controller.Get()));
        handler->Invoke(S_OK, controller.Get());
    }
}

HRESULT FakeEngine::GetBrowserVersion(LPWSTR* versionInfo) {
    VTL_ENTER("GetCoreWebView2BrowserVersionString", "");
    return AnswerString(versionInfo, browserVersion);
}

// ---------------------------------------------------------------------------
// FakeEnvironment

HRESULT FakeEnvironment::CreateCoreWebView2Controller(
    HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    VTL_ENTER("ICoreWebView2Environment::CreateCoreWebView2Controller", "");
    if (handler == nullptr) {
        return E_POINTER;
    }
    held_.emplace_back(parentWindow,
                       ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(handler));
    if (!Engine().holdControllerCompletion) {
        // The real engine answers from the caller's message loop, never
        // inside this call.
        Platform::UiThread::Initialize();
        ComPtr<ICoreWebView2Environment> self(this);
        Platform::UiThread::Post([self] { Engine().CompleteControllerCreation(); });
    }
    return S_OK;
}

HRESULT FakeEnvironment::CreateWebResourceResponse(IStream* content, int statusCode,
                                                   LPCWSTR reasonPhrase, LPCWSTR headers,
                                                   ICoreWebView2WebResourceResponse** response) {
    VTL_ENTER("ICoreWebView2Environment::CreateWebResourceResponse", FromWide(headers));
    if (response == nullptr) {
        return E_POINTER;
    }
    auto created = MakeComObject<FakeWebResourceResponse, FakeWebResourceResponse>();
    created->content = ComPtr<IStream>(content);
    created->statusCode = statusCode;
    created->reasonPhrase = FromWide(reasonPhrase);
    created->headers = FromWide(headers);
    *response = created.Detach();
    return S_OK;
}

HRESULT FakeEnvironment::get_BrowserVersionString(LPWSTR* versionInfo) {
    VTL_ENTER("ICoreWebView2Environment::get_BrowserVersionString", "");
    return AnswerString(versionInfo, Engine().browserVersion);
}

HRESULT FakeEnvironment::add_NewBrowserVersionAvailable(
    ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken* token) {
    VTL_ENTER("ICoreWebView2Environment::add_NewBrowserVersionAvailable", "");
    return Answer(token, EventRegistrationToken{1});
}

HRESULT FakeEnvironment::remove_NewBrowserVersionAvailable(EventRegistrationToken) {
    VTL_ENTER("ICoreWebView2Environment::remove_NewBrowserVersionAvailable", "");
    return S_OK;
}

// ---------------------------------------------------------------------------
// FakeController

FakeController::FakeController(HWND parent)
    : parentWindow(parent), webView(MakeComObject<FakeWebView, FakeWebView>()) {}

#define VTL_CONTROLLER_EVENT(Name, Source, Handler)                                                \
    HRESULT FakeController::add_##Name(Handler* handler, EventRegistrationToken* token) {          \
        VTL_ENTER("ICoreWebView2Controller::add_" #Name, "");                                      \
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
    VTL_ENTER("ICoreWebView2Controller::get_IsVisible", "");
    return Answer(value, isVisible);
}

HRESULT FakeController::put_IsVisible(BOOL value) {
    VTL_ENTER("ICoreWebView2Controller::put_IsVisible", value ? "true" : "false");
    isVisible = value;
    return S_OK;
}

HRESULT FakeController::get_Bounds(RECT* value) {
    VTL_ENTER("ICoreWebView2Controller::get_Bounds", "");
    return Answer(value, bounds);
}

HRESULT FakeController::put_Bounds(RECT value) {
    VTL_ENTER("ICoreWebView2Controller::put_Bounds",
              std::to_string(value.left) + "," + std::to_string(value.top) + "," +
                  std::to_string(value.right) + "," + std::to_string(value.bottom));
    bounds = value;
    return S_OK;
}

HRESULT FakeController::get_ZoomFactor(double* value) {
    VTL_ENTER("ICoreWebView2Controller::get_ZoomFactor", "");
    return Answer(value, zoomFactor);
}

HRESULT FakeController::put_ZoomFactor(double value) {
    VTL_ENTER("ICoreWebView2Controller::put_ZoomFactor", std::to_string(value));
    zoomFactor = value;
    return S_OK;
}

HRESULT FakeController::SetBoundsAndZoomFactor(RECT newBounds, double newZoomFactor) {
    VTL_ENTER("ICoreWebView2Controller::SetBoundsAndZoomFactor", "");
    bounds = newBounds;
    zoomFactor = newZoomFactor;
    return S_OK;
}

HRESULT FakeController::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    VTL_ENTER("ICoreWebView2Controller::MoveFocus", std::to_string(reason));
    return S_OK;
}

HRESULT FakeController::get_ParentWindow(HWND* value) {
    VTL_ENTER("ICoreWebView2Controller::get_ParentWindow", "");
    return Answer(value, parentWindow);
}

HRESULT FakeController::put_ParentWindow(HWND value) {
    VTL_ENTER("ICoreWebView2Controller::put_ParentWindow", "");
    parentWindow = value;
    return S_OK;
}

HRESULT FakeController::NotifyParentWindowPositionChanged() {
    VTL_ENTER("ICoreWebView2Controller::NotifyParentWindowPositionChanged", "");
    return S_OK;
}

HRESULT FakeController::Close() {
    VTL_ENTER("ICoreWebView2Controller::Close", "");
    closed = true;
    webView->closed = true;
    return S_OK;
}

HRESULT FakeController::get_CoreWebView2(ICoreWebView2** value) {
    VTL_ENTER("ICoreWebView2Controller::get_CoreWebView2", "");
    if (value == nullptr) {
        return E_POINTER;
    }
    return ComPtr<ICoreWebView2>(webView).CopyTo(value);
}

void FakeController::RaiseZoomFactorChanged() {
    zoomFactorChanged.Raise(this, static_cast<IUnknown*>(nullptr));
}
void FakeController::RaiseGotFocus() {
    gotFocus.Raise(this, static_cast<IUnknown*>(nullptr));
}
void FakeController::RaiseLostFocus() {
    lostFocus.Raise(this, static_cast<IUnknown*>(nullptr));
}

namespace {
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
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { return Answer(value, handled); }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
        VTL_ENTER("ICoreWebView2MoveFocusRequestedEventArgs::put_Handled",
                  value ? "true" : "false");
        handled = value;
        return S_OK;
    }
};
} // namespace

void FakeController::RaiseMoveFocusRequested(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    auto args =
        MakeComObject<ICoreWebView2MoveFocusRequestedEventArgs, FakeMoveFocusRequestedArgs>(reason);
    moveFocusRequested.Raise(static_cast<ICoreWebView2Controller*>(this), args.Get());
}

ComPtr<FakeAcceleratorKeyPressedArgs>
FakeController::RaiseAcceleratorKeyPressed(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtualKey,
                                           INT lParam) {
    auto args = MakeComObject<FakeAcceleratorKeyPressedArgs, FakeAcceleratorKeyPressedArgs>();
    args->kind = kind;
    args->virtualKey = virtualKey;
    args->lParam = lParam;
    acceleratorKeyPressed.Raise(
        static_cast<ICoreWebView2Controller*>(this),
        static_cast<ICoreWebView2AcceleratorKeyPressedEventArgs*>(args.Get()));
    return args;
}

std::size_t FakeController::RegisteredHandlerCount() const {
    return zoomFactorChanged.Count() + moveFocusRequested.Count() + gotFocus.Count() +
           lostFocus.Count() + acceleratorKeyPressed.Count();
}

// ---------------------------------------------------------------------------
// FakeWebView

FakeWebView::FakeWebView() : settings(MakeComObject<FakeSettings, FakeSettings>()) {}

#define VTL_WEBVIEW_EVENT(Name, Source, Handler)                                                   \
    HRESULT FakeWebView::add_##Name(Handler* handler, EventRegistrationToken* token) {             \
        VTL_ENTER("ICoreWebView2::add_" #Name, "");                                                \
        return Source.Add(handler, token);                                                         \
    }                                                                                              \
    HRESULT FakeWebView::remove_##Name(EventRegistrationToken token) {                             \
        VTL_ENTER("ICoreWebView2::remove_" #Name, std::to_string(token.value));                    \
        return Source.Remove(token);                                                               \
    }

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
    VTL_ENTER("ICoreWebView2::get_Settings", "");
    if (value == nullptr) {
        return E_POINTER;
    }
    return ComPtr<ICoreWebView2Settings>(settings).CopyTo(value);
}

HRESULT FakeWebView::get_Source(LPWSTR* uri) {
    VTL_ENTER("ICoreWebView2::get_Source", "");
    return AnswerString(uri, source);
}

HRESULT FakeWebView::Navigate(LPCWSTR uri) {
    const std::string address = FromWide(uri);
    VTL_ENTER("ICoreWebView2::Navigate", address);
    if (Engine().autoNavigate) {
        ComPtr<FakeWebView> self(this);
        Platform::UiThread::Post([self, address] { self->PlayNavigation(address); });
    }
    return S_OK;
}

void FakeWebView::PlayNavigation(const std::string& uri) {
    if (closed) {
        return;
    }
    auto starting = RaiseNavigationStarting(uri);
    if (starting->cancel) {
        RaiseNavigationCompleted(false, 0);
        return;
    }
    RaiseWebResourceRequested(uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    source = uri;
    RaiseSourceChanged(true);
    RaiseContentLoading(false, starting->navigationId);
    RaiseHistoryChanged();
    RaiseNavigationCompleted(true, 0);
}

HRESULT FakeWebView::NavigateToString(LPCWSTR htmlContent) {
    VTL_ENTER("ICoreWebView2::NavigateToString", FromWide(htmlContent));
    return S_OK;
}

HRESULT FakeWebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    const std::string script = FromWide(javaScript);
    VTL_ENTER("ICoreWebView2::AddScriptToExecuteOnDocumentCreated", script);
    documentScripts.push_back(script);
    if (handler != nullptr) {
        ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> completion(
            handler);
        const std::string id = std::to_string(nextScriptId_++);
        Platform::UiThread::Post(
            [completion, id] { completion->Invoke(S_OK, ToWide(id).c_str()); });
    }
    return S_OK;
}

HRESULT FakeWebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
    VTL_ENTER("ICoreWebView2::RemoveScriptToExecuteOnDocumentCreated", FromWide(id));
    return S_OK;
}

HRESULT FakeWebView::ExecuteScript(LPCWSTR javaScript,
                                   ICoreWebView2ExecuteScriptCompletedHandler* handler) {
    const std::string script = FromWide(javaScript);
    VTL_ENTER("ICoreWebView2::ExecuteScript", script);
    executedScripts.push_back(script);
    if (handler != nullptr) {
        ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> completion(handler);
        const HRESULT result = executeScriptResult;
        const std::string json = executeScriptResultJson;
        Platform::UiThread::Post(
            [completion, result, json] { completion->Invoke(result, ToWide(json).c_str()); });
    }
    return S_OK;
}

HRESULT FakeWebView::CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat,
                                    IStream* imageStream,
                                    ICoreWebView2CapturePreviewCompletedHandler* handler) {
    VTL_ENTER("ICoreWebView2::CapturePreview", std::to_string(imageFormat));
    if (imageStream == nullptr) {
        return E_INVALIDARG;
    }
    // A recognisable stand-in for the picture.
    static const char png[] = "\x89PNG\r\n\x1a\n";
    static const char jpeg[] = "\xFF\xD8\xFF";
    const bool isPng = imageFormat == COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG;
    ULONG written = 0;
    imageStream->Write(isPng ? png : jpeg, isPng ? sizeof png - 1 : sizeof jpeg - 1, &written);
    if (handler != nullptr) {
        ComPtr<ICoreWebView2CapturePreviewCompletedHandler> completion(handler);
        ComPtr<IStream> stream(imageStream);
        const HRESULT result = capturePreviewResult;
        Platform::UiThread::Post([completion, stream, result] { completion->Invoke(result); });
    }
    return S_OK;
}

HRESULT FakeWebView::Reload() {
    VTL_ENTER("ICoreWebView2::Reload", "");
    return S_OK;
}

HRESULT FakeWebView::PostWebMessageAsJson(LPCWSTR webMessageAsJson) {
    const std::string json = FromWide(webMessageAsJson);
    VTL_ENTER("ICoreWebView2::PostWebMessageAsJson", json);
    postedJsonMessages.push_back(json);
    return S_OK;
}

HRESULT FakeWebView::PostWebMessageAsString(LPCWSTR webMessageAsString) {
    VTL_ENTER("ICoreWebView2::PostWebMessageAsString", FromWide(webMessageAsString));
    return S_OK;
}

HRESULT
FakeWebView::CallDevToolsProtocolMethod(LPCWSTR methodName, LPCWSTR,
                                        ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) {
    VTL_ENTER("ICoreWebView2::CallDevToolsProtocolMethod", FromWide(methodName));
    return E_NOTIMPL;
}

HRESULT FakeWebView::get_BrowserProcessId(UINT32* value) {
    VTL_ENTER("ICoreWebView2::get_BrowserProcessId", "");
    return Answer(value, Engine().browserProcessId);
}

HRESULT FakeWebView::get_CanGoBack(BOOL* value) {
    VTL_ENTER("ICoreWebView2::get_CanGoBack", "");
    return Answer(value, canGoBack);
}

HRESULT FakeWebView::get_CanGoForward(BOOL* value) {
    VTL_ENTER("ICoreWebView2::get_CanGoForward", "");
    return Answer(value, canGoForward);
}

HRESULT FakeWebView::GoBack() {
    VTL_ENTER("ICoreWebView2::GoBack", "");
    return S_OK;
}

HRESULT FakeWebView::GoForward() {
    VTL_ENTER("ICoreWebView2::GoForward", "");
    return S_OK;
}

HRESULT FakeWebView::GetDevToolsProtocolEventReceiver(
    LPCWSTR eventName, ICoreWebView2DevToolsProtocolEventReceiver** receiver) {
    const std::string name = FromWide(eventName);
    VTL_ENTER("ICoreWebView2::GetDevToolsProtocolEventReceiver", name);
    if (receiver == nullptr) {
        return E_POINTER;
    }
    return ComPtr<ICoreWebView2DevToolsProtocolEventReceiver>(DevToolsReceiver(name))
        .CopyTo(receiver);
}

FakeDevToolsReceiver* FakeWebView::DevToolsReceiver(const std::string& eventName) {
    auto& receiver = devToolsReceivers_[eventName];
    if (!receiver) {
        receiver = MakeComObject<FakeDevToolsReceiver, FakeDevToolsReceiver>(eventName);
    }
    return receiver.Get();
}

HRESULT FakeWebView::Stop() {
    VTL_ENTER("ICoreWebView2::Stop", "");
    return S_OK;
}

HRESULT FakeWebView::get_DocumentTitle(LPWSTR* title) {
    VTL_ENTER("ICoreWebView2::get_DocumentTitle", "");
    return AnswerString(title, documentTitle);
}

HRESULT FakeWebView::AddHostObjectToScript(LPCWSTR name, void*) {
    VTL_ENTER("ICoreWebView2::AddHostObjectToScript", FromWide(name));
    return E_NOTIMPL;
}

HRESULT FakeWebView::RemoveHostObjectFromScript(LPCWSTR name) {
    VTL_ENTER("ICoreWebView2::RemoveHostObjectFromScript", FromWide(name));
    return E_NOTIMPL;
}

HRESULT FakeWebView::OpenDevToolsWindow() {
    VTL_ENTER("ICoreWebView2::OpenDevToolsWindow", "");
    return S_OK;
}

HRESULT FakeWebView::get_ContainsFullScreenElement(BOOL* value) {
    VTL_ENTER("ICoreWebView2::get_ContainsFullScreenElement", "");
    return Answer(value, containsFullScreenElement);
}

HRESULT
FakeWebView::AddWebResourceRequestedFilter(const LPCWSTR uri,
                                           const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    const std::string pattern = FromWide(uri);
    VTL_ENTER("ICoreWebView2::AddWebResourceRequestedFilter", pattern);
    resourceFilters.emplace_back(pattern, context);
    return S_OK;
}

HRESULT
FakeWebView::RemoveWebResourceRequestedFilter(const LPCWSTR uri,
                                              const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    const std::string pattern = FromWide(uri);
    VTL_ENTER("ICoreWebView2::RemoveWebResourceRequestedFilter", pattern);
    const auto found =
        std::find(resourceFilters.begin(), resourceFilters.end(), std::make_pair(pattern, context));
    if (found == resourceFilters.end()) {
        return E_INVALIDARG;
    }
    resourceFilters.erase(found);
    return S_OK;
}

bool FakeWebView::MatchesFilter(const std::string& uri) const {
    // Filters are "*" or a prefix ending in "*", or an exact address.
    return std::any_of(resourceFilters.begin(), resourceFilters.end(), [&](const auto& filter) {
        const std::string& pattern = filter.first;
        if (!pattern.empty() && pattern.back() == '*') {
            return uri.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
        }
        return uri == pattern;
    });
}

std::size_t FakeWebView::RegisteredHandlerCount() const {
    return navigationStarting.Count() + contentLoading.Count() + sourceChanged.Count() +
           historyChanged.Count() + navigationCompleted.Count() + frameNavigationStarting.Count() +
           frameNavigationCompleted.Count() + scriptDialogOpening.Count() +
           permissionRequested.Count() + processFailed.Count() + webMessageReceived.Count() +
           newWindowRequested.Count() + documentTitleChanged.Count() +
           containsFullScreenElementChanged.Count() + webResourceRequested.Count() +
           windowCloseRequested.Count();
}

ComPtr<FakeNavigationStartingArgs> FakeWebView::RaiseNavigationStarting(const std::string& uri) {
    auto args = MakeComObject<FakeNavigationStartingArgs, FakeNavigationStartingArgs>();
    args->uri = uri;
    args->navigationId = nextNavigationId_++;
    navigationStarting.Raise(static_cast<ICoreWebView2*>(this),
                             static_cast<ICoreWebView2NavigationStartingEventArgs*>(args.Get()));
    return args;
}

ComPtr<FakeNavigationCompletedArgs>
FakeWebView::RaiseNavigationCompleted(bool isSuccess, COREWEBVIEW2_WEB_ERROR_STATUS status) {
    auto args = MakeComObject<FakeNavigationCompletedArgs, FakeNavigationCompletedArgs>();
    args->isSuccess = isSuccess ? TRUE : FALSE;
    args->webErrorStatus = status;
    args->navigationId = nextNavigationId_ - 1;
    navigationCompleted.Raise(static_cast<ICoreWebView2*>(this),
                              static_cast<ICoreWebView2NavigationCompletedEventArgs*>(args.Get()));
    return args;
}

ComPtr<FakeNavigationStartingArgs>
FakeWebView::RaiseFrameNavigationStarting(const std::string& uri) {
    auto args = MakeComObject<FakeNavigationStartingArgs, FakeNavigationStartingArgs>();
    args->uri = uri;
    args->navigationId = nextNavigationId_++;
    frameNavigationStarting.Raise(
        static_cast<ICoreWebView2*>(this),
        static_cast<ICoreWebView2NavigationStartingEventArgs*>(args.Get()));
    return args;
}

ComPtr<FakeNavigationCompletedArgs>
FakeWebView::RaiseFrameNavigationCompleted(bool isSuccess, COREWEBVIEW2_WEB_ERROR_STATUS status) {
    auto args = MakeComObject<FakeNavigationCompletedArgs, FakeNavigationCompletedArgs>();
    args->isSuccess = isSuccess ? TRUE : FALSE;
    args->webErrorStatus = status;
    frameNavigationCompleted.Raise(
        static_cast<ICoreWebView2*>(this),
        static_cast<ICoreWebView2NavigationCompletedEventArgs*>(args.Get()));
    return args;
}

namespace {

class FakeSourceChangedArgs final : public ComObject<ICoreWebView2SourceChangedEventArgs> {
  public:
    explicit FakeSourceChangedArgs(BOOL value) : isNewDocument(value) {}
    BOOL isNewDocument;
    HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override {
        VTL_ENTER("ICoreWebView2SourceChangedEventArgs::get_IsNewDocument", "");
        return Answer(value, isNewDocument);
    }
};

class FakeContentLoadingArgs final : public ComObject<ICoreWebView2ContentLoadingEventArgs> {
  public:
    FakeContentLoadingArgs(BOOL errorPage, UINT64 id) : isErrorPage(errorPage), navigationId(id) {}
    BOOL isErrorPage;
    UINT64 navigationId;
    HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override {
        VTL_ENTER("ICoreWebView2ContentLoadingEventArgs::get_IsErrorPage", "");
        return Answer(value, isErrorPage);
    }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override {
        VTL_ENTER("ICoreWebView2ContentLoadingEventArgs::get_NavigationId", "");
        return Answer(value, navigationId);
    }
};

class FakeProcessFailedArgs final : public ComObject<ICoreWebView2ProcessFailedEventArgs> {
  public:
    explicit FakeProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND value) : kind(value) {}
    COREWEBVIEW2_PROCESS_FAILED_KIND kind;
    HRESULT STDMETHODCALLTYPE
    get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override {
        VTL_ENTER("ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind", "");
        return Answer(value, kind);
    }
};

class FakeScriptDialogOpeningArgs final
    : public ComObject<ICoreWebView2ScriptDialogOpeningEventArgs> {
  public:
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return AnswerString(value, ""); }
    HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* value) override {
        return Answer(value, COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT);
    }
    HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* value) override {
        return AnswerString(value, "");
    }
    HRESULT STDMETHODCALLTYPE Accept() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* value) override {
        return AnswerString(value, "");
    }
    HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* value) override {
        return AnswerString(value, "");
    }
    HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
};

class FakeDevToolsEventArgs final
    : public ComObject<ICoreWebView2DevToolsProtocolEventReceivedEventArgs> {
  public:
    explicit FakeDevToolsEventArgs(std::string json) : json_(std::move(json)) {}
    HRESULT STDMETHODCALLTYPE get_ParameterObjectAsJson(LPWSTR* value) override {
        VTL_ENTER("ICoreWebView2DevToolsProtocolEventReceivedEventArgs::get_ParameterObjectAsJson",
                  "");
        return AnswerString(value, json_);
    }

  private:
    std::string json_;
};

} // namespace

void FakeWebView::RaiseSourceChanged(bool isNewDocument) {
    auto args = MakeComObject<ICoreWebView2SourceChangedEventArgs, FakeSourceChangedArgs>(
        isNewDocument ? TRUE : FALSE);
    sourceChanged.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

void FakeWebView::RaiseHistoryChanged() {
    historyChanged.Raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
}

void FakeWebView::RaiseContentLoading(bool isErrorPage, UINT64 navigationId) {
    auto args = MakeComObject<ICoreWebView2ContentLoadingEventArgs, FakeContentLoadingArgs>(
        isErrorPage ? TRUE : FALSE, navigationId);
    contentLoading.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

void FakeWebView::RaiseDocumentTitleChanged(const std::string& title) {
    documentTitle = title;
    documentTitleChanged.Raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
}

ComPtr<FakeNewWindowRequestedArgs> FakeWebView::RaiseNewWindowRequested(const std::string& uri) {
    auto args = MakeComObject<FakeNewWindowRequestedArgs, FakeNewWindowRequestedArgs>();
    args->uri = uri;
    newWindowRequested.Raise(static_cast<ICoreWebView2*>(this),
                             static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args.Get()));
    return args;
}

ComPtr<FakeWebResourceRequestedArgs>
FakeWebView::RaiseWebResourceRequested(const std::string& uri,
                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    auto args = MakeComObject<FakeWebResourceRequestedArgs, FakeWebResourceRequestedArgs>();
    args->request = MakeComObject<FakeWebResourceRequest, FakeWebResourceRequest>();
    args->request->uri = uri;
    args->context = context;
    if (MatchesFilter(uri)) {
        webResourceRequested.Raise(
            static_cast<ICoreWebView2*>(this),
            static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args.Get()));
    }
    return args;
}

void FakeWebView::RaiseScriptDialogOpening() {
    auto args =
        MakeComObject<ICoreWebView2ScriptDialogOpeningEventArgs, FakeScriptDialogOpeningArgs>();
    scriptDialogOpening.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

ComPtr<FakePermissionRequestedArgs>
FakeWebView::RaisePermissionRequested(const std::string& uri, COREWEBVIEW2_PERMISSION_KIND kind) {
    auto args = MakeComObject<FakePermissionRequestedArgs, FakePermissionRequestedArgs>();
    args->uri = uri;
    args->kind = kind;
    permissionRequested.Raise(static_cast<ICoreWebView2*>(this),
                              static_cast<ICoreWebView2PermissionRequestedEventArgs*>(args.Get()));
    return args;
}

void FakeWebView::RaiseProcessFailed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    auto args = MakeComObject<ICoreWebView2ProcessFailedEventArgs, FakeProcessFailedArgs>(kind);
    processFailed.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

void FakeWebView::RaiseWebMessageReceived(const std::string& messageSource, const std::string& json,
                                          std::optional<std::string> text) {
    auto args = MakeComObject<FakeWebMessageReceivedArgs, FakeWebMessageReceivedArgs>();
    args->source = messageSource;
    args->json = json;
    args->text = std::move(text);
    webMessageReceived.Raise(static_cast<ICoreWebView2*>(this),
                             static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args.Get()));
}

void FakeWebView::RaiseContainsFullScreenElementChanged(bool contains) {
    containsFullScreenElement = contains ? TRUE : FALSE;
    containsFullScreenElementChanged.Raise(static_cast<ICoreWebView2*>(this),
                                           static_cast<IUnknown*>(nullptr));
}

void FakeWebView::RaiseWindowCloseRequested() {
    windowCloseRequested.Raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
}

void FakeWebView::RaiseDevToolsProtocolEvent(const std::string& eventName,
                                             const std::string& parameterJson) {
    auto args =
        MakeComObject<ICoreWebView2DevToolsProtocolEventReceivedEventArgs, FakeDevToolsEventArgs>(
            parameterJson);
    DevToolsReceiver(eventName)->received.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

// ---------------------------------------------------------------------------
// Event arguments and the objects they carry

HRESULT FakeNavigationStartingArgs::get_Uri(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2NavigationStartingEventArgs::get_Uri", "");
    return AnswerString(value, uri);
}
HRESULT FakeNavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
    return Answer(value, FALSE);
}
HRESULT FakeNavigationStartingArgs::get_IsRedirected(BOOL* value) {
    return Answer(value, FALSE);
}
HRESULT FakeNavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders**) {
    return E_NOTIMPL;
}
HRESULT FakeNavigationStartingArgs::get_Cancel(BOOL* value) {
    return Answer(value, cancel);
}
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
HRESULT FakeNavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) {
    VTL_ENTER("ICoreWebView2NavigationCompletedEventArgs::get_WebErrorStatus", "");
    return Answer(value, webErrorStatus);
}
HRESULT FakeNavigationCompletedArgs::get_NavigationId(UINT64* value) {
    return Answer(value, navigationId);
}

HRESULT FakeWebResourceRequest::get_Uri(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2WebResourceRequest::get_Uri", "");
    return AnswerString(value, uri);
}
HRESULT FakeWebResourceRequest::put_Uri(LPCWSTR value) {
    uri = FromWide(value);
    return S_OK;
}
HRESULT FakeWebResourceRequest::get_Method(LPWSTR* value) {
    return AnswerString(value, method);
}
HRESULT FakeWebResourceRequest::put_Method(LPCWSTR value) {
    method = FromWide(value);
    return S_OK;
}
HRESULT FakeWebResourceRequest::get_Content(IStream** value) {
    return Answer(value, static_cast<IStream*>(nullptr));
}
HRESULT FakeWebResourceRequest::put_Content(IStream*) {
    return E_NOTIMPL;
}
HRESULT FakeWebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders**) {
    return E_NOTIMPL;
}

HRESULT FakeWebResourceResponse::get_Content(IStream** value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    return content.CopyTo(value);
}
HRESULT FakeWebResourceResponse::put_Content(IStream* value) {
    content = ComPtr<IStream>(value);
    return S_OK;
}
HRESULT FakeWebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders**) {
    return E_NOTIMPL;
}
HRESULT FakeWebResourceResponse::get_StatusCode(int* value) {
    return Answer(value, statusCode);
}
HRESULT FakeWebResourceResponse::put_StatusCode(int value) {
    statusCode = value;
    return S_OK;
}
HRESULT FakeWebResourceResponse::get_ReasonPhrase(LPWSTR* value) {
    return AnswerString(value, reasonPhrase);
}
HRESULT FakeWebResourceResponse::put_ReasonPhrase(LPCWSTR value) {
    reasonPhrase = FromWide(value);
    return S_OK;
}

HRESULT FakeWebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** value) {
    VTL_ENTER("ICoreWebView2WebResourceRequestedEventArgs::get_Request", "");
    if (value == nullptr) {
        return E_POINTER;
    }
    return ComPtr<ICoreWebView2WebResourceRequest>(request).CopyTo(value);
}
HRESULT FakeWebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    return response.CopyTo(value);
}
HRESULT FakeWebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* value) {
    VTL_ENTER("ICoreWebView2WebResourceRequestedEventArgs::put_Response", "");
    response = ComPtr<ICoreWebView2WebResourceResponse>(value);
    return S_OK;
}
HRESULT FakeWebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral**) {
    return E_NOTIMPL;
}
HRESULT
FakeWebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) {
    return Answer(value, context);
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
HRESULT FakeNewWindowRequestedArgs::get_IsUserInitiated(BOOL* value) {
    return Answer(value, TRUE);
}
HRESULT FakeNewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral**) {
    return E_NOTIMPL;
}
HRESULT FakeNewWindowRequestedArgs::get_WindowFeatures(ICoreWebView2WindowFeatures**) {
    return E_NOTIMPL;
}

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

HRESULT FakeDevToolsReceiver::add_DevToolsProtocolEventReceived(
    ICoreWebView2DevToolsProtocolEventReceivedEventHandler* handler,
    EventRegistrationToken* token) {
    VTL_ENTER("ICoreWebView2DevToolsProtocolEventReceiver::add_DevToolsProtocolEventReceived",
              eventName_);
    return received.Add(handler, token);
}

HRESULT FakeDevToolsReceiver::remove_DevToolsProtocolEventReceived(EventRegistrationToken token) {
    VTL_ENTER("ICoreWebView2DevToolsProtocolEventReceiver::remove_DevToolsProtocolEventReceived",
              eventName_ + ":" + std::to_string(token.value));
    return received.Remove(token);
}

// ---------------------------------------------------------------------------
// FakeSettings

HRESULT FakeSettings::Get(const char* name, BOOL field, BOOL* value) {
    VTL_ENTER(std::string("ICoreWebView2Settings::get_") + name, "");
    return Answer(value, field);
}

HRESULT FakeSettings::Put(const char* name, BOOL& field, BOOL value) {
    VTL_ENTER(std::string("ICoreWebView2Settings::put_") + name, std::to_string(value));
    field = value;
    return S_OK;
}

#define VTL_SETTING(Name, field)                                                                   \
    HRESULT FakeSettings::get_##Name(BOOL* value) {                                                \
        return Get(#Name, field, value);                                                           \
    }                                                                                              \
    HRESULT FakeSettings::put_##Name(BOOL value) {                                                 \
        return Put(#Name, field, value);                                                           \
    }

VTL_SETTING(IsScriptEnabled, isScriptEnabled)
VTL_SETTING(IsWebMessageEnabled, isWebMessageEnabled)
VTL_SETTING(AreDefaultScriptDialogsEnabled, areDefaultScriptDialogsEnabled)
VTL_SETTING(IsStatusBarEnabled, isStatusBarEnabled)
VTL_SETTING(AreDevToolsEnabled, areDevToolsEnabled)
VTL_SETTING(AreDefaultContextMenusEnabled, areDefaultContextMenusEnabled)
VTL_SETTING(AreHostObjectsAllowed, areHostObjectsAllowed)
VTL_SETTING(IsZoomControlEnabled, isZoomControlEnabled)
VTL_SETTING(IsBuiltInErrorPageEnabled, isBuiltInErrorPageEnabled)

#undef VTL_SETTING

HRESULT STDMETHODCALLTYPE
CreateEnvironmentInProcess(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    return FakeEngine::Instance().CreateEnvironment(handler);
}

HRESULT STDMETHODCALLTYPE GetBrowserVersionInProcess(PCWSTR, LPWSTR* versionInfo) {
    return FakeEngine::Instance().GetBrowserVersion(versionInfo);
}

} // namespace Vantrel::Engine::Fake
