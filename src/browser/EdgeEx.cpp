/*
 * Hosts a WebView2 browser in a child window and turns the engine's asynchronous callbacks into
 * the control's events. Creation is a chain: CreateWebView posts InitializeWebView, which asks the
 * loader for an environment; its completion posts RequestController, whose completion fetches the
 * web view and settings, calls the owner, subscribes to events and loads a kept address. Engine
 * callbacks hold a shared TLease instead of the control, so one that arrives after destruction
 * finds a null pointer. The loader state is shared by all controls under a mutex, while operations
 * called before the web view exists mostly do nothing.
 */
#include "browser/EdgeEx.hpp"

#include "engine/Handler.hpp"
#include "engine/Streams.hpp"
#include "engine/WideString.hpp"
#include "platform/Environment.hpp"
#include "platform/UiThread.hpp"
#include "shared/Unicode.hpp"

#include <chrono>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace Vantrel::Browser {

using Engine::ComPtr;
using Engine::FromWide;
using Engine::MakeHandler;
using Engine::TakeEngineString;
using Engine::ToWide;

namespace {

// ---------------------------------------------------------------------------
// The loader library: loaded at first need, kept for the rest of the process.
// Its code stays mapped even after the state goes in static destruction: the
// engine's threads may still run it while the process ends.

struct LoaderState {
    // Guards both fields below, and stays locked while the library is loaded, so two threads
    // asking at once cannot load it twice.
    std::mutex mutex;
    Platform::DynamicLibrary library;
    // Entry points installed by UseEdgeLoaderEntryPoints. While set they win over the library,
    // even one already loaded.
    std::optional<TEdgeLoaderEntryPoints> inProcess;
};

// A function-local static is built on the first call, so the state exists for whoever asks first,
// even during another file's static initialisation, and the language makes that first construction
// thread-safe.
LoaderState& Loader() {
    static LoaderState state;
    return state;
}

// The entry points, loading the library at `path` when none is held; E_FAIL
// when it cannot be loaded or lacks the entry point (the next use tries
// again).
HRESULT LoaderEntryPoints(const std::string& path, TEdgeLoaderEntryPoints& entryPoints) {
    // S_OK promises a source of entry points, not that each pointer is set: a missing export comes
    // back as null, and RequestEnvironment and BrowserVersionInfo each turn the null they meet
    // into E_FAIL. The pointers are copied out, so callers use them after the lock is released.
    LoaderState& loader = Loader();
    const std::lock_guard lock(loader.mutex);
    if (loader.inProcess) {
        entryPoints = *loader.inProcess;
        return S_OK;
    }
    // The path counts only until a library is held. If one control loads "a.dll" and a second asks
    // with "b.dll", the second gets the entry points of "a.dll" too. A failed load leaves the
    // field empty, which is why a later call can try again.
    if (!loader.library) {
        if (path.empty()) {
            return E_FAIL;
        }
        loader.library = Platform::DynamicLibrary::Load(path, Platform::LibraryLifetime::Process);
        if (!loader.library) {
            return E_FAIL;
        }
    }
    entryPoints = EdgeLoaderEntryPointsOf(loader.library);
    return S_OK;
}

// The unit's start: the engine's code runs with floating-point exceptions
// masked, before any form exists.
const bool floatingPointMasked = [] {
    // The lambda is called by the constant's initialiser, so the masking happens during this
    // file's static initialisation. The control's constructor names the constant merely to count
    // as a use of it.
    Platform::MaskFloatingPointExceptions();
    return true;
}();

// WebView2 reads these two variables itself when an environment is created. They carry the options
// because the entry point called here takes a completion handler and nothing else.
constexpr const char* UserDataFolderVariable = "WEBVIEW2_USER_DATA_FOLDER";
constexpr const char* BrowserArgumentsVariable = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";

// The loader's inputs, in the process environment for as long as one
// creation of an environment is under way.
void PublishBrowserEnvironment(const TEdgeBrowserEnvironment& environment) {
    // An empty field writes nothing, so whatever value the process already has for that variable
    // stays in force for this creation.
    if (!environment.UserDataFolder.empty()) {
        Platform::WriteEnvironmentVariable(UserDataFolderVariable, environment.UserDataFolder);
    }
    if (!environment.AdditionalBrowserArguments.empty()) {
        Platform::WriteEnvironmentVariable(BrowserArgumentsVariable,
                                           environment.AdditionalBrowserArguments);
    }
}

// Removes both names whichever of them was written, so the values of one control do not reach the
// next control's creation. It runs when the environment completion arrives, or at once when the
// request itself fails.
void WithdrawBrowserEnvironment() {
    Platform::RemoveEnvironmentVariable(UserDataFolderVariable);
    Platform::RemoveEnvironmentVariable(BrowserArgumentsVariable);
}

// Counts spaces and control characters, codes 0 to 32, as blank; an empty text is blank too. The
// cast matters where char is signed: the UTF-8 byte 0xC3 would read as -61 and pass for a blank,
// but as unsigned it is 195 and counts as text.
bool TrimmedIsEmpty(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 32) {
            return false;
        }
    }
    return true;
}

} // namespace

TEdgeLoaderEntryPoints EdgeLoaderEntryPointsOf(const Platform::DynamicLibrary& library) {
    TEdgeLoaderEntryPoints entryPoints;
    entryPoints.CreateEnvironment = library.FunctionNamed<CreateCoreWebView2EnvironmentFunction>(
        CreateCoreWebView2EnvironmentName);
    entryPoints.GetBrowserVersionString =
        library.FunctionNamed<GetCoreWebView2BrowserVersionStringFunction>(
            GetCoreWebView2BrowserVersionStringName);
    // The version query may be exported under a second name, tried only when the first is absent.
    // With neither present the pointer stays null, and the environment can still be created.
    if (entryPoints.GetBrowserVersionString == nullptr) {
        entryPoints.GetBrowserVersionString =
            library.FunctionNamed<GetAvailableCoreWebView2BrowserVersionStringFunction>(
                GetAvailableCoreWebView2BrowserVersionStringName);
    }
    return entryPoints;
}

void UseEdgeLoaderEntryPoints(const TEdgeLoaderEntryPoints& entryPoints) {
    LoaderState& loader = Loader();
    const std::lock_guard lock(loader.mutex);
    // Two null pointers withdraw the override, so the library is used again. One pointer is enough
    // to install it, and the set is taken as a whole: the pointer left null is not filled in from
    // the library, and the call that needs it gets E_FAIL.
    if (entryPoints.CreateEnvironment == nullptr &&
        entryPoints.GetBrowserVersionString == nullptr) {
        loader.inProcess.reset();
    } else {
        loader.inProcess = entryPoints;
    }
}

// ---------------------------------------------------------------------------

struct TCustomEdgeBrowser::TLease {
    // Makes Record's test and write of the control one step against the destructor, which clears
    // FControl under the same lock. Posted work and engine callbacks read FControl without it, so
    // the control has to be destroyed on the thread those run on.
    std::mutex FCritSec;
    // Set by the control's constructor and cleared by its destructor. The lease itself lives on
    // for as long as a pending callback still holds it.
    TCustomEdgeBrowser* FControl = nullptr;

    // Runs `work` on the UI thread if the control is still there then.
    static void Post(const std::shared_ptr<TLease>& lease,
                     std::function<void(TCustomEdgeBrowser&)> work) {
        Platform::UiThread::Post([lease, work = std::move(work)] {
            if (lease->FControl != nullptr) {
                work(*lease->FControl);
            }
        });
    }
    // Stores successes as well as failures, so the last error code describes the latest recorded
    // call and a later success replaces an earlier error. The return value depends on `hr` alone,
    // which lets callers chain on it even when the control has gone.
    bool Record(HRESULT hr) {
        const std::lock_guard lock(FCritSec);
        if (FControl != nullptr) {
            FControl->FLastErrorCode = hr;
        }
        return SUCCEEDED(hr);
    }
    // The result travels in the lambda instead of being read from the control later, since other
    // calls may have recorded their own results before the posted step runs. Posting also keeps
    // the owner's handler out of the loader's callback.
    static void ReportCreationResult(const std::shared_ptr<TLease>& lease, HRESULT result) {
        Post(lease, [result](TCustomEdgeBrowser& browser) {
            if (browser.OnCreateWebViewCompleted) {
                browser.OnCreateWebViewCompleted(browser, result);
            }
        });
    }

    // Asks the loader for the environment, on the UI thread. The completion
    // only records, keeps the environment and posts the next step, so a
    // loader that completes inside its call sees the same order as one that
    // completes from the message loop.
    static void RequestEnvironment(const std::shared_ptr<TLease>& lease,
                                   const TEdgeBrowserLoader& loader) {
        TEdgeLoaderEntryPoints entryPoints;
        HRESULT hr = LoaderEntryPoints(loader.WebView2LoaderPath, entryPoints);
        // A loader may complete before its call returns; the call's own
        // success must not then hide what the completion recorded.
        auto finished = std::make_shared<std::atomic<bool>>(false);
        if (SUCCEEDED(hr)) {
            auto completed = [lease, finished](HRESULT result,
                                               ICoreWebView2Environment* environment) {
                finished->store(true);
                WithdrawBrowserEnvironment();
                // The posted step runs after this callback has returned, when a bare COM argument
                // need no longer be valid. The smart pointer is captured by that step and keeps
                // the environment until the control stores it.
                ComPtr<ICoreWebView2Environment> held(environment);
                // Success without an environment is no success.
                if (SUCCEEDED(result) && !held) {
                    result = E_POINTER;
                }
                lease->Record(result);
                if (SUCCEEDED(result) && held) {
                    Post(lease, [held](TCustomEdgeBrowser& browser) {
                        browser.FWebViewEnvironment = held;
                        browser.RequestController();
                    });
                } else {
                    ReportCreationResult(lease, result);
                }
                // Answers S_OK for failures as well: the owner learns of them through
                // ReportCreationResult, and the engine has nothing to act on.
                return S_OK;
            };
            if (entryPoints.CreateEnvironment == nullptr) {
                hr = E_FAIL;
            } else {
                // Must come before the call below, because the variables are read during the
                // creation. From here on, either the completion or the failure branch below takes
                // them out again.
                PublishBrowserEnvironment(loader.Environment);
                hr = entryPoints.CreateEnvironment(
                    MakeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                        completed)
                        .Get());
            }
        }
        // A failed request is reported from here. For a request that succeeded, `finished`
        // decides: suppose the loader completes inside the call with no environment, so the
        // completion records E_POINTER, and the call then returns S_OK. `finished` is true, the
        // S_OK is not recorded, and E_POINTER stays.
        if (FAILED(hr)) {
            WithdrawBrowserEnvironment();
            lease->Record(hr);
            ReportCreationResult(lease, hr);
        } else if (!finished->load()) {
            lease->Record(hr);
        }
    }
};

// Makes neither a window nor a browser: both wait for a parent, which SetParent supplies. The
// loader settings are kept because each later re-creation uses them again.
TCustomEdgeBrowser::TCustomEdgeBrowser(TEdgeBrowserLoader loader)
    : FLoader(std::move(loader)), FLease(std::make_shared<TLease>()) {
    (void)floatingPointMasked;
    FLease->FControl = this;
}

TCustomEdgeBrowser::~TCustomEdgeBrowser() {
    // The browser is closed while the lease still points to a complete control; after that the
    // pointer is cleared, so an environment or controller completion still under way finds nobody
    // and does nothing. The lock guard is a local, so it unlocks before the member that owns the
    // mutex is destroyed.
    CloseWebView();
    const std::lock_guard lock(FLease->FCritSec);
    FLease->FControl = nullptr;
}

bool TCustomEdgeBrowser::RecordHResult(HRESULT hr) {
    return FLease->Record(hr);
}

// ---------------------------------------------------------------------------
// Window

void TCustomEdgeBrowser::EnsureWindow() {
    // Without a parent there is no window, so callers have to test FWindow again afterwards.
    if (FWindow || FParent == nullptr) {
        return;
    }
    // These callbacks hold a bare `this` instead of the lease, which rests on the window being
    // owned through FWindow and not outliving the control.
    Platform::ControlWindow::Events events;
    events.resized = [this] { Resize(); };
    events.visibilityChanged = [this] { VisibilityChanged(); };
    events.focusEntered = [this] { DoEnter(); };
    events.focusLeft = [this] { DoExit(); };
    events.topLevelMinimized = [this](bool minimized) { TopLevelMinimized(minimized); };
    events.topLevelActivated = [this] { TopLevelActivated(); };
    events.topLevelMoved = [this] { TopLevelMoved(); };
    FWindow = Platform::ControlWindow::Create(FParent, std::move(events));
}

// Asking for the handle creates the window if it is due, and gives null while there is no parent.
// RequestController counts on this to have a window for the engine.
Platform::NativeWindowHandle TCustomEdgeBrowser::Handle() {
    EnsureWindow();
    return FWindow ? FWindow->Handle() : nullptr;
}

void TCustomEdgeBrowser::SetParent(Platform::NativeWindowHandle parent) {
    // The same parent again only leads to CreateWebView, which ignores it while a browser exists
    // or is being created. A null parent drops the window but keeps the browser object; when a
    // real parent follows, the held FWebView sends it down the re-creation path, since the old
    // browser was made for a window that is gone.
    if (parent != FParent) {
        // A new parent means a new window; a held browser follows it.
        FWindow.reset();
        FParent = parent;
        EnsureWindow();
        if (FWindow && FWebView) {
            ReinitializeWebView();
            return;
        }
    }
    if (FParent != nullptr) {
        CreateWebView();
    }
}

// Bounds given before there is a parent are not remembered, so they have to be set again once
// there is one.
void TCustomEdgeBrowser::SetBounds(int left, int top, int width, int height) {
    EnsureWindow();
    if (FWindow) {
        FWindow->SetBounds(left, top, width, height);
    }
}

bool TCustomEdgeBrowser::Visible() const {
    return FWindow && FWindow->IsVisible();
}

void TCustomEdgeBrowser::SetVisible(bool visible) {
    EnsureWindow();
    if (FWindow) {
        FWindow->SetVisible(visible);
    }
}

// Same parent, new window. The engine's controller was created for the old window's handle, so the
// browser is created anew as well, with its page state lost.
void TCustomEdgeBrowser::RecreateWnd() {
    FWindow.reset();
    EnsureWindow();
    if (FWebView) {
        ReinitializeWebView();
    }
}

// ---------------------------------------------------------------------------
// Creation

void TCustomEdgeBrowser::CreateWebView() {
    // The state changes at once, before the posted step runs, so two calls within one turn of the
    // loop lead to one request. Created is covered by the FWebView test, while Failed lets a
    // further call through as a retry.
    if (FWebView || FBrowserControlState == TBrowserControlState::Creating) {
        return;
    }
    FBrowserControlState = TBrowserControlState::Creating;
    // The request waits for the UI loop's next turn, so the owner configures
    // the control first, as it would before an asynchronous creation.
    TLease::Post(FLease, [](TCustomEdgeBrowser& control) { control.InitializeWebView(); });
}

// Serves both the first creation and each re-creation, hence the close first, which does nothing
// when no browser is held.
void TCustomEdgeBrowser::InitializeWebView() {
    CloseWebView();
    // A size ratio chosen earlier does not survive this. The owner can set it in
    // OnCreateWebViewCompleted, which runs before the new browser is first placed.
    FSizeRatio = 1.0;
    FWebViewFocusEventActive = false;
    TLease::RequestEnvironment(FLease, FLoader);
}

// The second asynchronous step, run once the environment is stored. The handler captures a copy of
// the lease, not `this`, because the control may be destroyed while the engine is still building
// the controller.
void TCustomEdgeBrowser::RequestController() {
    auto lease = FLease;
    RecordHResult(FWebViewEnvironment->CreateCoreWebView2Controller(
        static_cast<HWND>(Handle()),
        MakeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            [lease](HRESULT result, ICoreWebView2Controller* controller) {
                return lease->FControl != nullptr
                           ? lease->FControl->CreateCoreWebView2ControllerCompleted(result,
                                                                                    controller)
                           : S_OK;
            })
            .Get()));
}

HRESULT
TCustomEdgeBrowser::CreateCoreWebView2ControllerCompleted(HRESULT AResult,
                                                          ICoreWebView2Controller* controller) {
    // The state is Failed before the owner is told, so its handler sees the final state. With no
    // handler the error becomes an exception, thrown from a posted step: a C++ exception must not
    // cross the COM callback that is running here.
    const auto fail = [this] {
        FBrowserControlState = TBrowserControlState::Failed;
        if (OnCreateWebViewCompleted) {
            OnCreateWebViewCompleted(*this, LastErrorCode());
        } else {
            TLease::Post(FLease, [](TCustomEdgeBrowser& control) {
                throw EEdgeError(SFailedToCreateEdgeBrowser, control.LastErrorCode());
            });
        }
        return S_OK;
    };
    if (!RecordHResult(AResult)) {
        return fail();
    }
    FWebViewController = ComPtr<ICoreWebView2Controller>(controller);
    // A successful result with a null controller would leave S_OK as the last error, so E_POINTER
    // is recorded for the owner to see.
    if (!FWebViewController) {
        RecordHResult(E_POINTER);
        return fail();
    }
    if (!RecordHResult(FWebViewController->get_CoreWebView2(FWebView.Put()))) {
        return fail();
    }
    if (!RecordHResult(FWebView->get_Settings(FWebViewSettings.Put()))) {
        return fail();
    }
    // By now the web view, the controller and the settings are all held, so the owner's handler
    // can change settings, add filters and navigate.
    FBrowserControlState = TBrowserControlState::Created;
    if (OnCreateWebViewCompleted) {
        OnCreateWebViewCompleted(*this, AResult);
    }
    // The owner's handler has run; the control's handlers are registered in
    // this same UI-thread step, so events of work the owner started (its
    // first navigation) still reach them.
    if (FWebView && FWebViewController) {
        // Reached only if the owner's handler has not closed the browser again; the pointers are
        // tested anew for that reason.
        RegisterEventHandlers();
        // The first placement. Resizes of the window before this point found no controller and had
        // no effect, so the current client area is applied now.
        PlaceBrowser();
    }
    // The address Navigate kept while there was no browser. It is not cleared here, so a browser
    // created again later loads it too.
    if (!FLastURL.empty()) {
        Navigate(FLastURL);
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Event registration and dispatch

namespace {

// Registers `action` for an engine event. The handler reaches the control
// through the lease, does nothing once the control is gone, and answers
// S_OK.
template <typename TLease, typename Source, typename Handler, typename Action>
EventSubscription
Subscribe(const std::shared_ptr<TLease>& lease, Source* source,
          HRESULT (STDMETHODCALLTYPE Source::*add)(Handler*, EventRegistrationToken*),
          HRESULT (STDMETHODCALLTYPE Source::*remove)(EventRegistrationToken), Action action) {
    // The action sees the arguments' addresses as the runtime names pages.
    return EventSubscription(
        source, add, remove,
        MakeHandler<Handler>([lease, action](auto* sender, auto* args) -> HRESULT {
            if (TCustomEdgeBrowser* control = lease->FControl; control != nullptr) {
                // The translated arguments belong to this frame. Actions and owner handlers get a
                // pointer that holds until they return and must not keep it without taking a
                // reference of their own.
                const auto translated = TranslatedEventArgs(control->PageAddresses(), args);
                action(*control, sender, translated.Get());
            }
            return S_OK;
        }).Get());
}

// The actions below read nothing unless the control's event has a handler.

// Raises `event` with the engine's arguments in their wrapper.
template <typename Event> auto RaiseWithArgs(Event TCustomEdgeBrowser::*event) {
    // Captures which member to look at, not the handler it holds at registration. A handler the
    // owner assigns or replaces later is therefore used from the next event on, and an unset one
    // costs just this test. The wrapper lives on the stack and ends with the call.
    return [event](TCustomEdgeBrowser& control, auto*, auto* args) {
        if (control.*event) {
            TEventArgsWrapper<std::remove_pointer_t<decltype(args)>> wrapper(args);
            (control.*event)(control, wrapper);
        }
    };
}

// Raises `event` with nothing more than the control.
auto RaiseNotify(TNotifyEvent TCustomEdgeBrowser::*event) {
    // The arguments are taken as plain IUnknown because they are not read, so one lambda fits
    // events with different argument types.
    return [event](TCustomEdgeBrowser& control, auto*, IUnknown*) {
        if (control.*event) {
            (control.*event)(control);
        }
    };
}

// Raises a navigation completion with its success and error status.
auto RaiseNavigationCompleted(TNavigationCompletedEvent TCustomEdgeBrowser::*event) {
    return [event](TCustomEdgeBrowser& control, ICoreWebView2*,
                   ICoreWebView2NavigationCompletedEventArgs* args) {
        if (control.*event) {
            // Both values start as failure and status 0, so a getter that fails reports the
            // navigation as unsuccessful instead of passing on an unset value.
            BOOL success = FALSE;
            COREWEBVIEW2_WEB_ERROR_STATUS status = 0;
            args->get_IsSuccess(&success);
            args->get_WebErrorStatus(&status);
            (control.*event)(control, success != FALSE, status);
        }
    };
}

} // namespace

void TCustomEdgeBrowser::RegisterEventHandlers() {
    using Control = TCustomEdgeBrowser;
    // Runs once for each browser created, after the owner's creation handler. Events are
    // registered whether or not the owner handles them, and the handler is looked up when the
    // event fires. Each subscription is stored under its event, and CloseWebView removes the whole
    // set.
    ICoreWebView2* webView = FWebView.Get();
    const auto onWebView = [this, webView](TWebViewEvent event, auto add, auto remove,
                                           auto action) {
        FWebViewSubscriptions.Put(event, Subscribe(FLease, webView, add, remove, action));
    };
    ICoreWebView2Controller* controller = FWebViewController.Get();
    const auto onController = [this, controller](TControllerEvent event, auto add, auto remove,
                                                 auto action) {
        FControllerSubscriptions.Put(event, Subscribe(FLease, controller, add, remove, action));
    };

    onWebView(TWebViewEvent::NavigationStarting, &ICoreWebView2::add_NavigationStarting,
              &ICoreWebView2::remove_NavigationStarting,
              RaiseWithArgs(&Control::OnNavigationStarting));
    onWebView(TWebViewEvent::NavigationCompleted, &ICoreWebView2::add_NavigationCompleted,
              &ICoreWebView2::remove_NavigationCompleted,
              RaiseNavigationCompleted(&Control::OnNavigationCompleted));
    onWebView(TWebViewEvent::SourceChanged, &ICoreWebView2::add_SourceChanged,
              &ICoreWebView2::remove_SourceChanged,
              [](Control& control, ICoreWebView2*, ICoreWebView2SourceChangedEventArgs* args) {
                  if (control.OnSourceChanged) {
                      BOOL isNewDocument = FALSE;
                      args->get_IsNewDocument(&isNewDocument);
                      control.OnSourceChanged(control, isNewDocument != FALSE);
                  }
              });
    onWebView(TWebViewEvent::HistoryChanged, &ICoreWebView2::add_HistoryChanged,
              &ICoreWebView2::remove_HistoryChanged, RaiseNotify(&Control::OnHistoryChanged));
    onWebView(TWebViewEvent::ContentLoading, &ICoreWebView2::add_ContentLoading,
              &ICoreWebView2::remove_ContentLoading,
              [](Control& control, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) {
                  if (control.OnContentLoading) {
                      BOOL isErrorPage = FALSE;
                      UINT64 navigationId = 0;
                      args->get_IsErrorPage(&isErrorPage);
                      args->get_NavigationId(&navigationId);
                      control.OnContentLoading(control, isErrorPage != FALSE, navigationId);
                  }
              });
    onWebView(TWebViewEvent::DocumentTitleChanged, &ICoreWebView2::add_DocumentTitleChanged,
              &ICoreWebView2::remove_DocumentTitleChanged,
              [](Control& control, ICoreWebView2*, IUnknown*) {
                  // The engine's event does not carry the title, so it is queried here. That query
                  // goes through RecordHResult and so replaces the last error code.
                  if (control.OnDocumentTitleChanged) {
                      control.OnDocumentTitleChanged(control, control.DocumentTitle());
                  }
              });
    onWebView(TWebViewEvent::NewWindowRequested, &ICoreWebView2::add_NewWindowRequested,
              &ICoreWebView2::remove_NewWindowRequested,
              RaiseWithArgs(&Control::OnNewWindowRequested));
    onWebView(TWebViewEvent::FrameNavigationStarting, &ICoreWebView2::add_FrameNavigationStarting,
              &ICoreWebView2::remove_FrameNavigationStarting,
              RaiseWithArgs(&Control::OnFrameNavigationStarting));
    onWebView(TWebViewEvent::FrameNavigationCompleted, &ICoreWebView2::add_FrameNavigationCompleted,
              &ICoreWebView2::remove_FrameNavigationCompleted,
              RaiseNavigationCompleted(&Control::OnFrameNavigationCompleted));
    onWebView(TWebViewEvent::WebResourceRequested, &ICoreWebView2::add_WebResourceRequested,
              &ICoreWebView2::remove_WebResourceRequested,
              RaiseWithArgs(&Control::OnWebResourceRequested));
    onWebView(TWebViewEvent::ScriptDialogOpening, &ICoreWebView2::add_ScriptDialogOpening,
              &ICoreWebView2::remove_ScriptDialogOpening,
              RaiseWithArgs(&Control::OnScriptDialogOpening));
    onWebView(TWebViewEvent::PermissionRequested, &ICoreWebView2::add_PermissionRequested,
              &ICoreWebView2::remove_PermissionRequested,
              RaiseWithArgs(&Control::OnPermissionRequested));
    onWebView(TWebViewEvent::ProcessFailed, &ICoreWebView2::add_ProcessFailed,
              &ICoreWebView2::remove_ProcessFailed,
              [](Control& control, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                  if (control.OnProcessFailed) {
                      COREWEBVIEW2_PROCESS_FAILED_KIND kind = 0;
                      args->get_ProcessFailedKind(&kind);
                      control.OnProcessFailed(control, kind);
                  }
              });
    onWebView(TWebViewEvent::WebMessageReceived, &ICoreWebView2::add_WebMessageReceived,
              &ICoreWebView2::remove_WebMessageReceived,
              RaiseWithArgs(&Control::OnWebMessageReceived));
    onWebView(TWebViewEvent::ContainsFullScreenElementChanged,
              &ICoreWebView2::add_ContainsFullScreenElementChanged,
              &ICoreWebView2::remove_ContainsFullScreenElementChanged,
              [](Control& control, ICoreWebView2* sender, IUnknown*) {
                  if (control.OnContainsFullScreenElementChanged) {
                      BOOL contains = FALSE;
                      // A failed query raises nothing: unlike the events that fall back to a
                      // default, a wrong FALSE here would tell the owner that full screen had
                      // ended.
                      if (control.RecordHResult(sender->get_ContainsFullScreenElement(&contains))) {
                          control.OnContainsFullScreenElementChanged(control, contains != FALSE);
                      }
                  }
              });
    onWebView(TWebViewEvent::WindowCloseRequested, &ICoreWebView2::add_WindowCloseRequested,
              &ICoreWebView2::remove_WindowCloseRequested,
              RaiseNotify(&Control::OnWindowCloseRequested));

    // Only later engines offer downloads to their host; without, the
    // engine's own handling stays.
    ComPtr<ICoreWebView2_4> webView4;
    if (SUCCEEDED(webView->QueryInterface(IidOf<ICoreWebView2_4>,
                                          reinterpret_cast<void**>(webView4.Put())))) {
        // Stored with the other web view subscriptions although it comes from a later interface,
        // so CloseWebView removes it with them. When the query fails, OnDownloadStarting is simply
        // not raised.
        FWebViewSubscriptions.Put(TWebViewEvent::DownloadStarting,
                                  Subscribe(FLease, webView4.Get(),
                                            &ICoreWebView2_4::add_DownloadStarting,
                                            &ICoreWebView2_4::remove_DownloadStarting,
                                            RaiseWithArgs(&Control::OnDownloadStarting)));
    }

    onController(TControllerEvent::ZoomFactorChanged,
                 &ICoreWebView2Controller::add_ZoomFactorChanged,
                 &ICoreWebView2Controller::remove_ZoomFactorChanged,
                 [](Control& control, ICoreWebView2Controller*, IUnknown*) {
                     if (control.OnZoomFactorChanged) {
                         control.OnZoomFactorChanged(control, control.ZoomFactor());
                     }
                 });
    onController(TControllerEvent::MoveFocusRequested,
                 &ICoreWebView2Controller::add_MoveFocusRequested,
                 &ICoreWebView2Controller::remove_MoveFocusRequested,
                 [](Control& control, ICoreWebView2Controller*,
                    ICoreWebView2MoveFocusRequestedEventArgs* args) {
                     control.WebViewMoveFocusRequested(args);
                 });
    onController(TControllerEvent::AcceleratorKeyPressed,
                 &ICoreWebView2Controller::add_AcceleratorKeyPressed,
                 &ICoreWebView2Controller::remove_AcceleratorKeyPressed,
                 [](Control& control, ICoreWebView2Controller*,
                    ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                     control.WebViewAcceleratorKeyPressed(args);
                 });
    // Focus has two sources: the control's own window and the browser inside it. Gaining it here
    // goes through WebViewGotFocus, which keeps DoEnter from handing the focus back; losing it
    // needs no such care and shares DoExit with the window's event.
    onController(
        TControllerEvent::GotFocus, &ICoreWebView2Controller::add_GotFocus,
        &ICoreWebView2Controller::remove_GotFocus,
        [](Control& control, ICoreWebView2Controller*, IUnknown*) { control.WebViewGotFocus(); });
    onController(TControllerEvent::LostFocus, &ICoreWebView2Controller::add_LostFocus,
                 &ICoreWebView2Controller::remove_LostFocus,
                 [](Control& control, ICoreWebView2Controller*, IUnknown*) { control.DoExit(); });
}

// ---------------------------------------------------------------------------
// Closing and ending

void TCustomEdgeBrowser::CloseWebView() {
    if (FWebView) {
        // Handlers are removed while the web view is still held, since removal is a call on the
        // object they were added to. A second close finds both pointers empty and does nothing.
        FWebViewSubscriptions.RemoveAll();
        FDevToolsProtocolEventReceivedSubscriptions.RemoveAll();
        FWebView = nullptr;
    }
    if (FWebViewController) {
        // Released on every path, even when a call in between throws.
        ComPtr<ICoreWebView2Controller> controller = std::move(FWebViewController);
        // Unsubscribed before Close, so focus or zoom events that closing sets off do not reach an
        // owner who may be in the middle of destroying the control.
        FControllerSubscriptions.RemoveAll();
        // The result is not recorded, which leaves the last error code as it was before the close.
        controller->Close();
    }
}

void TCustomEdgeBrowser::CloseBrowserProcess() {
    // Has to be read first, because the id comes from the web view that CloseWebView releases.
    // Zero means there was no browser or the query failed, and then no process is ended. WebView2
    // browsers on the same user data folder share a process, so ending it also takes down theirs.
    const std::uint32_t processId = BrowserProcessID();
    CloseWebView();
    if (processId != 0) {
        Platform::EndProcess(processId, std::chrono::milliseconds(2000));
    }
}

// Starts over at once, without the state check and the posted delay of CreateWebView, so a browser
// that exists is closed and replaced.
void TCustomEdgeBrowser::ReinitializeWebView() {
    InitializeWebView();
}

void TCustomEdgeBrowser::ReinitializeWebViewWithNewBrowser() {
    // The old process goes before the new environment is requested; in the other order the new
    // browser could join the process that is about to end.
    CloseBrowserProcess();
    ReinitializeWebView();
}

// After a close it is the web view and the controller that make this false: CloseWebView does not
// clear the environment and settings pointers.
bool TCustomEdgeBrowser::WebViewCreated() const {
    return FWebViewEnvironment && FWebViewController && FWebView && FWebViewSettings;
}

// ---------------------------------------------------------------------------
// Placement, visibility, focus, keys

void TCustomEdgeBrowser::SetSizeRatio(double ratio) {
    // Takes effect at once when a browser is shown. Set before creation it has no lasting effect,
    // because InitializeWebView puts the ratio back to 1.0.
    FSizeRatio = ratio;
    PlaceBrowser();
}

void TCustomEdgeBrowser::Resize() {
    PlaceBrowser();
}

void TCustomEdgeBrowser::PlaceBrowser() {
    if (!FWebViewController || !FWindow) {
        return;
    }
    // For a client area from (0, 0) to (801, 601) and a ratio of 0.5, bottom is 601 * 0.5 + 0 =
    // 300.5, cut to 300, and right is 400.5, cut to 400. A ratio of 1.0 gives back the client area
    // itself.
    const Platform::WindowRect client = FWindow->ClientRect();
    RECT bounds{client.left, client.top, client.right, client.bottom};
    // The browser keeps the client area's top-left corner and covers the
    // given share of its width and height, truncated toward zero.
    bounds.bottom = static_cast<decltype(bounds.bottom)>((client.bottom - client.top) * FSizeRatio +
                                                         client.top);
    bounds.right = static_cast<decltype(bounds.right)>((client.right - client.left) * FSizeRatio +
                                                       client.left);
    RecordHResult(FWebViewController->put_Bounds(bounds));
}

void TCustomEdgeBrowser::VisibilityChanged() {
    if (FWebViewController) {
        // The controller has a visibility of its own that does not follow the parent window, so
        // each change has to be passed on.
        RecordHResult(FWebViewController->put_IsVisible(Visible() ? TRUE : FALSE));
    }
}

void TCustomEdgeBrowser::TopLevelMinimized(bool minimized) {
    // A hidden control stays hidden when its window comes back.
    if (FWebViewController) {
        // Shown only when the window is not minimized and the control is visible: minimizing gives
        // FALSE whatever the control's state, and restoring gives TRUE just for a control that was
        // not hidden meanwhile.
        RecordHResult(FWebViewController->put_IsVisible(!minimized && Visible() ? TRUE : FALSE));
    }
}

void TCustomEdgeBrowser::TopLevelMoved() {
    // Popups, dialogs and screen readers place themselves by the window; the
    // browser learns only its bounds within it otherwise.
    if (FWebViewController) {
        RecordHResult(FWebViewController->NotifyParentWindowPositionChanged());
    }
}

void TCustomEdgeBrowser::TopLevelActivated() {
    // A hidden control leaves the focus where it is; Visible is also false when there is no
    // window.
    if (Visible()) {
        MoveFocusIntoBrowser();
    }
}

void TCustomEdgeBrowser::MoveFocusIntoBrowser() {
    if (FWebViewController) {
        RecordHResult(FWebViewController->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC));
    }
}

void TCustomEdgeBrowser::SetFocus() {
    EnsureWindow();
    if (FWindow) {
        FWindow->Focus();
    }
    // Focusing the window normally leads here through DoEnter as well. The direct call covers the
    // case where no focus event comes, as when the window already has the focus.
    MoveFocusIntoBrowser();
}

void TCustomEdgeBrowser::DoEnter() {
    if (OnEnter) {
        OnEnter(*this);
    }
    // From the window's focus event the flag is false and the focus moves on into the page. From
    // WebViewGotFocus it is true: the page already has the focus, and pushing it again could set
    // off another focus event.
    if (!FWebViewFocusEventActive) {
        MoveFocusIntoBrowser();
    }
}

void TCustomEdgeBrowser::DoExit() {
    if (OnExit) {
        OnExit(*this);
    }
}

void TCustomEdgeBrowser::WebViewGotFocus() {
    // The browser took the focus itself: raise OnEnter without pushing the
    // focus back into it.
    FWebViewFocusEventActive = true;
    // The flag must be cleared even when OnEnter throws. Left set, it would stop every later
    // DoEnter from passing the focus into the page, until a new browser is created.
    try {
        DoEnter();
    } catch (...) {
        FWebViewFocusEventActive = false;
        throw;
    }
    FWebViewFocusEventActive = false;
}

void TCustomEdgeBrowser::WebViewMoveFocusRequested(ICoreWebView2MoveFocusRequestedEventArgs* args) {
    COREWEBVIEW2_MOVE_FOCUS_REASON reason = COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC;
    if (!RecordHResult(args->get_Reason(&reason)) || !FWindow) {
        return;
    }
    // Tab past the last element of the page arrives as NEXT and Shift+Tab before the first as
    // PREVIOUS; they move the focus forward or back among the controls around this one. Any other
    // reason stays with the engine.
    if (reason == COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT) {
        FWindow->SelectNext(true);
    } else if (reason == COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS) {
        FWindow->SelectNext(false);
    } else {
        return;
    }
    // Moved here: unhandled, the browser would move it a second time.
    args->put_Handled(TRUE);
}

void TCustomEdgeBrowser::WebViewAcceleratorKeyPressed(
    ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
    COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
    UINT virtualKey = 0;
    INT keyData = 0;
    // Stops at the first getter that fails, so the last error code names that failure. The key is
    // then left unhandled and the page gets it.
    if (!RecordHResult(args->get_KeyEventKind(&kind)) ||
        !RecordHResult(args->get_VirtualKey(&virtualKey)) ||
        !RecordHResult(args->get_KeyEventLParam(&keyData)) || !FWindow) {
        return;
    }
    // Rebuilds the window message the key would have caused outside the browser, so that the host
    // can match its shortcuts. The page has the keyboard focus, and without this the host would
    // not see such keys.
    Platform::KeyMessage key;
    switch (kind) {
    case COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN:
        key.message = Platform::KeyDownMessage;
        break;
    case COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP:
        key.message = Platform::KeyUpMessage;
        break;
    case COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN:
        key.message = Platform::SystemKeyDownMessage;
        break;
    case COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP:
        key.message = Platform::SystemKeyUpMessage;
        break;
    }
    key.virtualKey = virtualKey;
    key.keyData = keyData;
    // Marked handled only when a shortcut took the key; otherwise the page would lose keys nobody
    // used.
    if (FWindow->OfferShortcut(key)) {
        args->put_Handled(TRUE);
    }
}

// ---------------------------------------------------------------------------
// Operations

bool TCustomEdgeBrowser::Navigate(const std::string& AUrl) {
    // Before the browser exists the address is kept and loaded once creation completes, yet the
    // answer is false, because nothing has started. The latest address wins, and a blank one is
    // ignored: after "a" and then " ", "a" is loaded.
    if (!FWebView) {
        if (!TrimmedIsEmpty(AUrl)) {
            FLastURL = AUrl;
        }
        return false;
    }
    // True means that the engine accepted the request, not that the page loaded, which
    // OnNavigationCompleted tells. ToEngine turns the app's form of the address into the engine's;
    // LocationURL and the event arguments go the other way.
    return RecordHResult(FWebView->Navigate(ToWide(FPageAddresses.ToEngine(AUrl)).c_str()));
}

// Unlike an address, content is not kept: without a browser it is dropped and the answer is false,
// with the last error code unchanged.
bool TCustomEdgeBrowser::NavigateToString(const std::string& AHTMLContent) {
    return FWebView && RecordHResult(FWebView->NavigateToString(ToWide(AHTMLContent).c_str()));
}

// Without a browser this does nothing and leaves the last error code alone; GoForward, Refresh and
// Stop work the same way.
void TCustomEdgeBrowser::GoBack() {
    if (FWebView) {
        RecordHResult(FWebView->GoBack());
    }
}

void TCustomEdgeBrowser::GoForward() {
    if (FWebView) {
        RecordHResult(FWebView->GoForward());
    }
}

void TCustomEdgeBrowser::Refresh() {
    if (FWebView) {
        RecordHResult(FWebView->Reload());
    }
}

void TCustomEdgeBrowser::Stop() {
    if (FWebView) {
        RecordHResult(FWebView->Stop());
    }
}

void TCustomEdgeBrowser::ExecuteScript(const std::string& JavaScript) {
    if (!FWebView) {
        return;
    }
    auto lease = FLease;
    // The call's own result is deliberately not recorded.
    FWebView->ExecuteScript(
        ToWide(JavaScript).c_str(),
        MakeHandler<ICoreWebView2ExecuteScriptCompletedHandler>([lease](
                                                                    HRESULT errorCode,
                                                                    LPCWSTR resultObjectAsJson) {
            TCustomEdgeBrowser* control = lease->FControl;
            // The control may have gone while the script ran, hence the lease. The result is JSON
            // text: a script ending in 1 + 1 gives 2, while one ending in a string gives it with
            // its quotes. The event does not say which script it belongs to, so an owner that runs
            // several at once must tell them apart itself.
            if (control != nullptr && control->OnExecuteScript) {
                control->OnExecuteScript(*control, errorCode, FromWide(resultObjectAsJson));
            }
            return S_OK;
        }).Get());
}

void TCustomEdgeBrowser::CapturePreview(const std::string& AFilename,
                                        TPreviewFormat PreviewFormat) {
    // Tested here as well as in the overload below, so that no file is opened when there is
    // nothing to capture.
    if (!FWebView) {
        return;
    }
    ComPtr<IStream> stream;
    if (!RecordHResult(Engine::CreateFileStream(AFilename, stream.Put()))) {
        return;
    }
    // The local stream pointer is released when this method returns, while the capture goes on;
    // the engine keeps the stream by its own reference, as COM requires of an asynchronous call.
    CapturePreview(stream.Get(), PreviewFormat);
}

void TCustomEdgeBrowser::CapturePreview(IStream* Stream, TPreviewFormat PreviewFormat) {
    if (!FWebView || Stream == nullptr) {
        return;
    }
    // The image is written from the start of the stream, wherever the caller left its position.
    // The capture is asynchronous, so the stream must be left alone until
    // OnCapturePreviewCompleted. Any format other than PNG is captured as JPEG.
    LARGE_INTEGER start{};
    Stream->Seek(start, STREAM_SEEK_SET, nullptr);
    auto lease = FLease;
    RecordHResult(FWebView->CapturePreview(
        PreviewFormat == TPreviewFormat::PNG ? COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG
                                             : COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG,
        Stream,
        MakeHandler<ICoreWebView2CapturePreviewCompletedHandler>([lease](HRESULT errorCode) {
            TCustomEdgeBrowser* control = lease->FControl;
            if (control != nullptr && control->OnCapturePreviewCompleted) {
                control->OnCapturePreviewCompleted(*control, errorCode);
            }
            return S_OK;
        }).Get()));
}

void TCustomEdgeBrowser::AddWebResourceRequestedFilter(const std::string& URL,
                                                       TOleEnum ResourceContext) {
    // OnWebResourceRequested comes only for requests that match a filter. Filters belong to the
    // current web view: one added before creation is dropped, and after a re-creation they have to
    // be added again. The address is converted as in Navigate, and removal converts it the same
    // way, so the same URL and context find the same filter.
    if (FWebView) {
        RecordHResult(FWebView->AddWebResourceRequestedFilter(
            ToWide(FPageAddresses.ToEngine(URL)).c_str(),
            static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(ResourceContext)));
    }
}

void TCustomEdgeBrowser::RemoveWebResourceRequestedFilter(const std::string& URL,
                                                          TOleEnum ResourceContext) {
    if (FWebView) {
        RecordHResult(FWebView->RemoveWebResourceRequestedFilter(
            ToWide(FPageAddresses.ToEngine(URL)).c_str(),
            static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(ResourceContext)));
    }
}

void TCustomEdgeBrowser::SubscribeToCDPEvent(const std::string& CDPEventName) {
    if (!FWebView) {
        return;
    }
    ComPtr<ICoreWebView2DevToolsProtocolEventReceiver> receiver;
    // The receiver is fetched before the earlier subscription is touched, so when this fails the
    // earlier one keeps working.
    if (!RecordHResult(FWebView->GetDevToolsProtocolEventReceiver(ToWide(CDPEventName).c_str(),
                                                                  receiver.Put())) ||
        !receiver) {
        return;
    }
    // The earlier subscription goes first, so the engine never holds two.
    FDevToolsProtocolEventReceivedSubscriptions.Remove(CDPEventName);
    EventSubscription subscription =
        Subscribe(FLease, receiver.Get(),
                  &ICoreWebView2DevToolsProtocolEventReceiver::add_DevToolsProtocolEventReceived,
                  &ICoreWebView2DevToolsProtocolEventReceiver::remove_DevToolsProtocolEventReceived,
                  [CDPEventName](TCustomEdgeBrowser& control, ICoreWebView2*,
                                 ICoreWebView2DevToolsProtocolEventReceivedEventArgs* args) {
                      if (control.OnDevToolsProtocolEventReceived) {
                          LPWSTR json = nullptr;
                          args->get_ParameterObjectAsJson(&json);
                          control.OnDevToolsProtocolEventReceived(control, CDPEventName,
                                                                  TakeEngineString(json));
                      }
                  });
    // Read before the move in the next line, which hands the subscription and its state to the
    // collection. CloseWebView empties that collection, so a new browser needs these subscriptions
    // made again.
    RecordHResult(subscription.Result());
    FDevToolsProtocolEventReceivedSubscriptions.Put(CDPEventName, std::move(subscription));
}

// ---------------------------------------------------------------------------
// Properties

std::uint32_t TCustomEdgeBrowser::BrowserProcessID() {
    UINT32 processId = 0;
    if (FWebView && !RecordHResult(FWebView->get_BrowserProcessId(&processId))) {
        // Zero is the one value for "no process", so anything a failed call may have written is
        // wiped. CloseBrowserProcess relies on this to end nothing by mistake.
        processId = 0;
    }
    return processId;
}

std::string TCustomEdgeBrowser::BrowserVersionInfo() {
    LPWSTR version = nullptr;
    HRESULT hr = E_FAIL;
    // A running browser is asked through its environment. Otherwise the loader reports the version
    // it finds installed, without starting a browser, though this may load the library. The null
    // argument leaves the search for the browser to the loader.
    if (FWebView && FWebViewEnvironment) {
        hr = FWebViewEnvironment->get_BrowserVersionString(&version);
    } else {
        TEdgeLoaderEntryPoints entryPoints;
        hr = LoaderEntryPoints(FLoader.WebView2LoaderPath, entryPoints);
        if (SUCCEEDED(hr)) {
            hr = entryPoints.GetBrowserVersionString != nullptr
                     ? entryPoints.GetBrowserVersionString(nullptr, &version)
                     : E_FAIL;
        }
    }
    const bool succeeded = RecordHResult(hr);
    // Taken before success is judged, so a string delivered along with an error is not left
    // unowned.
    std::string text = TakeEngineString(version);
    return succeeded ? text : std::string();
}

// False can mean no history, no browser or a failed query; only the failed query changes the last
// error code to an error. CanGoForward and ContainsFullScreenElement answer in the same way.
bool TCustomEdgeBrowser::CanGoBack() {
    BOOL value = FALSE;
    return FWebView && RecordHResult(FWebView->get_CanGoBack(&value)) && value != FALSE;
}

bool TCustomEdgeBrowser::CanGoForward() {
    BOOL value = FALSE;
    return FWebView && RecordHResult(FWebView->get_CanGoForward(&value)) && value != FALSE;
}

bool TCustomEdgeBrowser::ContainsFullScreenElement() {
    BOOL value = FALSE;
    return FWebView && RecordHResult(FWebView->get_ContainsFullScreenElement(&value)) &&
           value != FALSE;
}

std::string TCustomEdgeBrowser::DocumentTitle() {
    if (!FWebView) {
        return {};
    }
    LPWSTR title = nullptr;
    const bool succeeded = RecordHResult(FWebView->get_DocumentTitle(&title));
    std::string text = TakeEngineString(title);
    return succeeded ? text : std::string();
}

std::string TCustomEdgeBrowser::LocationURL() {
    if (!FWebView) {
        return {};
    }
    LPWSTR source = nullptr;
    const bool succeeded = RecordHResult(FWebView->get_Source(&source));
    std::string text = FPageAddresses.FromEngine(TakeEngineString(source));
    // The engine's blank page counts as no location, so callers get an empty text both before the
    // first page and while about:blank is shown, in whatever letter case.
    if (!succeeded || Shared::Unicode::AsciiEqualIgnoringCase(text, "about:blank")) {
        return {};
    }
    return text;
}

// The value 1.0 stands for 100 percent. Here 0.0 means that there is no browser or that the query
// failed, so it must not be passed on to SetZoomFactor as a factor.
double TCustomEdgeBrowser::ZoomFactor() {
    double value = 0.0;
    if (!FWebViewController || !RecordHResult(FWebViewController->get_ZoomFactor(&value))) {
        return 0.0;
    }
    return value;
}

void TCustomEdgeBrowser::SetZoomFactor(double value) {
    if (FWebViewController) {
        RecordHResult(FWebViewController->put_ZoomFactor(value));
    }
}

bool TCustomEdgeBrowser::ReadSetting(
    HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings::*getter)(BOOL*)) {
    BOOL value = FALSE;
    // A setting has no neutral value to fall back on, so this throws where the other getters
    // return a default. The exception carries E_FAIL even when the engine call failed; the
    // engine's own code is then the last error code.
    if (!FWebViewSettings || !RecordHResult((FWebViewSettings.Get()->*getter)(&value))) {
        throw EEdgeError(SWebView2NotInstantiated, E_FAIL);
    }
    return value != FALSE;
}

void TCustomEdgeBrowser::WriteSetting(
    HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings::*setter)(BOOL), bool value) {
    if (!FWebViewSettings) {
        throw EEdgeError(SWebView2NotInstantiated, E_FAIL);
    }
    // Only missing settings throw. A write the engine refuses is just recorded, so a caller that
    // needs to know has to check the last error code.
    RecordHResult((FWebViewSettings.Get()->*setter)(value ? TRUE : FALSE));
}

// Defines a getter and a setter from one engine setting. With ScriptEnabled and IsScriptEnabled it
// produces ScriptEnabled(), which reads get_IsScriptEnabled, and SetScriptEnabled(bool), which
// writes put_IsScriptEnabled. Both names are needed because the engine's Is or Are prefix is not
// part of the control's property name.
#define VTL_SETTING_PROPERTY(Property, Setting)                                                    \
    bool TCustomEdgeBrowser::Property() {                                                          \
        return ReadSetting(&ICoreWebView2Settings::get_##Setting);                                 \
    }                                                                                              \
    void TCustomEdgeBrowser::Set##Property(bool value) {                                           \
        WriteSetting(&ICoreWebView2Settings::put_##Setting, value);                                \
    }

VTL_SETTING_PROPERTY(BuiltInErrorPageEnabled, IsBuiltInErrorPageEnabled)
VTL_SETTING_PROPERTY(DefaultContextMenusEnabled, AreDefaultContextMenusEnabled)
VTL_SETTING_PROPERTY(DefaultScriptDialogsEnabled, AreDefaultScriptDialogsEnabled)
VTL_SETTING_PROPERTY(DevToolsEnabled, AreDevToolsEnabled)
VTL_SETTING_PROPERTY(ScriptEnabled, IsScriptEnabled)
VTL_SETTING_PROPERTY(StatusBarEnabled, IsStatusBarEnabled)
VTL_SETTING_PROPERTY(WebMessageEnabled, IsWebMessageEnabled)
VTL_SETTING_PROPERTY(ZoomControlEnabled, IsZoomControlEnabled)

#undef VTL_SETTING_PROPERTY

} // namespace Vantrel::Browser
