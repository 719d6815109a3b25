// The fake engine itself: its call log, injected failures, scripted values,
// the loader functions and the completions it holds back.

#include "engine/fake/FakeCalls.hpp"
#include "platform/UiThread.hpp"

#ifdef _WIN32
#include <objbase.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Vantrel::Engine::Fake {

namespace {

// WebView2 is created only from a single-threaded COM apartment, the UI
// thread that pumps its messages: without COM the call fails with
// CO_E_NOTINITIALIZED, in the multithreaded apartment with
// RPC_E_CHANGED_MODE. Linux has no COM; the toolkit's thread, the process's
// main one, stands for the apartment there.
HRESULT CallerApartment() {
#ifdef _WIN32
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    // The query itself fails on a thread where COM was never initialized.
    if (FAILED(CoGetApartmentType(&type, &qualifier))) {
        return CO_E_NOTINITIALIZED;
    }
    // The main STA counts as single-threaded too; any other kind, such as the multithreaded
    // apartment, is refused.
    return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? S_OK : RPC_E_CHANGED_MODE;
#else
    // On Linux the main thread's id equals the process id, so this holds on that thread alone.
    return syscall(SYS_gettid) == getpid() ? S_OK : CO_E_NOTINITIALIZED;
#endif
}

} // namespace

FakeEngine& FakeEngine::Instance() {
    // Never deleted, so the engine stays usable while other statics are destroyed at exit.
    static FakeEngine* engine = new FakeEngine();
    return *engine;
}

void FakeEngine::Reset() {
    // The objects are swapped into these locals and released after the lock is gone: a destructor
    // that called back into Enter would otherwise wait for the mutex its own thread holds. Held
    // handlers are dropped without being invoked.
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
    // These repeat the defaults in the class and must be changed together with them. They are set
    // outside the lock, so no other thread may be using the engine now.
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
        // Logged before the failure is looked up, so a failed call is still in the log.
        calls_.push_back(call);
        const auto failure = failures_.find(method);
        if (failure != failures_.end()) {
            result = failure->second;
        }
        // Copied so that the observer runs after the lock is released and may itself read the log.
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

// A success code is no failure to VTL_ENTER, so FailCall(method, S_OK) lifts one failure and
// leaves the rest.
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
    // The downcast holds because CompleteEnvironmentCreation stores nothing but FakeEnvironment
    // objects.
    return static_cast<FakeEnvironment*>(environment_.Get());
}

FakeController* FakeEngine::Controller() const {
    const std::lock_guard lock(mutex_);
    return static_cast<FakeController*>(controller_.Get());
}

FakeWebView* FakeEngine::WebView() const {
    // Controller locks for itself; holding the mutex here as well would deadlock, since it is not
    // recursive.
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
    // The checks have an order: injected failure, null handler, scripted result, apartment. With
    // environmentCallResult set to E_FAIL, a call from the wrong thread answers E_FAIL.
    VTL_ENTER("CreateCoreWebView2Environment", "");
    if (handler == nullptr) {
        return E_POINTER;
    }
    if (FAILED(environmentCallResult)) {
        return environmentCallResult;
    }
    if (const HRESULT apartment = CallerApartment(); FAILED(apartment)) {
        return apartment;
    }
    {
        const std::lock_guard lock(mutex_);
        heldEnvironmentHandlers_.emplace_back(handler);
    }
    if (!holdEnvironmentCompletion) {
        // The completion comes from the caller's message loop, never
        // inside this call.
        Platform::UiThread::Initialize();
        // If two requests are waiting, the first posted task serves both and the second finds an
        // empty list.
        Platform::UiThread::Post([] { Instance().CompleteEnvironmentCreation(); });
    }
    return S_OK;
}

void FakeEngine::CompleteEnvironmentCreation() {
    std::vector<ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>> handlers;
    {
        const std::lock_guard lock(mutex_);
        // Emptied before any handler runs, so a request made from inside a handler waits for the
        // next round.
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
        // Invoked outside the lock, because a handler may go on to create a controller, and that
        // enters the engine again.
        handler->Invoke(S_OK, environment.Get());
    }
}

void FakeEngine::CompleteControllerCreation() {
    FakeEnvironment* environment = Environment();
    if (environment == nullptr) {
        return;
    }
    // Only the latest environment's queue is served. Moving it out keeps the loop valid if a
    // handler asks for another controller; clear makes the moved-from vector empty for certain.
    auto held = std::move(environment->held_);
    environment->held_.clear();
    for (auto& [parent, handler] : held) {
        if (FAILED(controllerResult)) {
            handler->Invoke(controllerResult, nullptr);
            continue;
        }
        auto controller = MakeComObject<ICoreWebView2Controller, FakeController>(parent);
        // Registered before the handler runs, so Controller() already finds it inside the
        // callback.
        ControllerCreated(static_cast<FakeController*>(controller.Get()));
        handler->Invoke(S_OK, controller.Get());
    }
}

HRESULT FakeEngine::GetBrowserVersion(LPWSTR* versionInfo) {
    VTL_ENTER("GetCoreWebView2BrowserVersionString", "");
    return AnswerString(versionInfo, browserVersion);
}

HRESULT STDMETHODCALLTYPE
CreateEnvironmentInProcess(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    return FakeEngine::Instance().CreateEnvironment(handler);
}

// The first argument is ignored: the version is the scripted one whatever it names.
HRESULT STDMETHODCALLTYPE GetBrowserVersionInProcess(PCWSTR, LPWSTR* versionInfo) {
    return FakeEngine::Instance().GetBrowserVersion(versionInfo);
}

} // namespace Vantrel::Engine::Fake
