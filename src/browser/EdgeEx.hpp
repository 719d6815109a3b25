#pragma once

// Unit Vantrel.Shared.EdgeEx: the browser control. A child window hosting
// one embedded browser, created asynchronously over the engine interfaces
// on the UI thread (WebView2 takes its creation only from a single-threaded
// apartment that pumps messages, and answers every call there), with the
// engine's events turned into the control's own and the everyday
// operations as methods and properties.

#include "browser/EventSubscription.hpp"
#include "browser/PageAddresses.hpp"
#include "engine/ComPtr.hpp"
#include "engine/WebView2.hpp"
#include "platform/ControlWindow.hpp"
#include "platform/DynamicLibrary.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace Vantrel::Browser {

// What the loader reads from the environment when it creates the browser's
// environment. The variables are set only for that call and removed once it
// has completed, so no program the application starts inherits the data
// folder or the switches. An empty value sets no variable.
struct TEdgeBrowserEnvironment {
    std::string UserDataFolder;
    std::string AdditionalBrowserArguments;
};

// What a control creates its browser with, from start-up.
struct TEdgeBrowserLoader {
    // Full path of the loader library (UTF-8); empty: none, and the
    // creation fails. The first control that loads it keeps it loaded for
    // the rest of the process.
    std::string WebView2LoaderPath;
    TEdgeBrowserEnvironment Environment = {};
};

// The two loader entry points the control uses. Normally looked up in the
// library at the loader's WebView2LoaderPath; an in-process engine (the fake engine of
// the tests) can be given directly, and an empty value goes back to the
// library.
struct TEdgeLoaderEntryPoints {
    CreateCoreWebView2EnvironmentFunction* CreateEnvironment = nullptr;
    GetCoreWebView2BrowserVersionStringFunction* GetBrowserVersionString = nullptr;
};
void UseEdgeLoaderEntryPoints(const TEdgeLoaderEntryPoints& entryPoints);

// The entry points a loader library exports. The version function is taken
// under its own name and, failing that, under the name Microsoft's loader
// exports it (GetAvailableCoreWebView2BrowserVersionString).
TEdgeLoaderEntryPoints EdgeLoaderEntryPointsOf(const Platform::DynamicLibrary& library);

inline constexpr const char* SFailedToCreateEdgeBrowser = "Failed to create Edge browser control";
inline constexpr const char* SWebView2NotInstantiated = "WebView2 not instantiated";

// An engine error with its HRESULT.
class EEdgeError : public std::runtime_error {
  public:
    EEdgeError(const std::string& message, HRESULT errorCode)
        : std::runtime_error(message), FErrorCode(errorCode) {}
    HRESULT ErrorCode() const { return FErrorCode; }

  private:
    HRESULT FErrorCode;
};

class TCustomEdgeBrowser;

// Argument wrappers: they exist only while their event handler runs; keep
// the interface, not the wrapper, to act later.
template <typename Interface> class TEventArgsWrapper {
  public:
    explicit TEventArgsWrapper(Interface* args) : FArgsInterface(args) {}
    TEventArgsWrapper(const TEventArgsWrapper&) = delete;
    TEventArgsWrapper& operator=(const TEventArgsWrapper&) = delete;
    Interface* ArgsInterface() const { return FArgsInterface.Get(); }

  private:
    Engine::ComPtr<Interface> FArgsInterface;
};

using TNavigationStartingEventArgs = TEventArgsWrapper<ICoreWebView2NavigationStartingEventArgs>;
using TNewWindowRequestedEventArgs = TEventArgsWrapper<ICoreWebView2NewWindowRequestedEventArgs>;
using TPermissionRequestedEventArgs = TEventArgsWrapper<ICoreWebView2PermissionRequestedEventArgs>;
using TScriptDialogOpeningEventArgs = TEventArgsWrapper<ICoreWebView2ScriptDialogOpeningEventArgs>;
using TWebMessageReceivedEventArgs = TEventArgsWrapper<ICoreWebView2WebMessageReceivedEventArgs>;
using TWebResourceRequestedEventArgs =
    TEventArgsWrapper<ICoreWebView2WebResourceRequestedEventArgs>;
using TDownloadStartingEventArgs = TEventArgsWrapper<ICoreWebView2DownloadStartingEventArgs>;

using TOleEnum = std::int32_t;

using TNotifyEvent = std::function<void(TCustomEdgeBrowser& Sender)>;
using TWebViewStatusEvent = std::function<void(TCustomEdgeBrowser& Sender, HRESULT AResult)>;
using TContainsFullScreenElementChangedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, bool ContainsFullScreenElement)>;
using TContentLoadingEvent =
    std::function<void(TCustomEdgeBrowser& Sender, bool IsErrorPage, std::uint64_t NavigationID)>;
using TDevToolsProtocolEventReceivedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, const std::string& CDPEventName,
                       const std::string& AParameterObjectAsJson)>;
using TDocumentTitleChangedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, const std::string& ADocumentTitle)>;
using TExecuteScriptEvent = std::function<void(TCustomEdgeBrowser& Sender, HRESULT AResult,
                                               const std::string& AResultObjectAsJson)>;
using TDownloadStartingEvent =
    std::function<void(TCustomEdgeBrowser& Sender, TDownloadStartingEventArgs& Args)>;
using THistoryChangedEvent = std::function<void(TCustomEdgeBrowser& Sender)>;
using TNavigationStartingEvent =
    std::function<void(TCustomEdgeBrowser& Sender, TNavigationStartingEventArgs& Args)>;
using TNavigationCompletedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, bool IsSuccess, TOleEnum WebErrorStatus)>;
using TNewWindowRequestedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, TNewWindowRequestedEventArgs& Args)>;
using TPermissionRequestedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, TPermissionRequestedEventArgs& Args)>;
using TProcessFailedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, TOleEnum ProcessFailedKind)>;
using TScriptDialogOpeningEvent =
    std::function<void(TCustomEdgeBrowser& Sender, TScriptDialogOpeningEventArgs& Args)>;
using TSourceChangedEvent = std::function<void(TCustomEdgeBrowser& Sender, bool IsNewDocument)>;
using TWebMessageReceivedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, TWebMessageReceivedEventArgs& Args)>;
using TWebResourceRequestedEvent =
    std::function<void(TCustomEdgeBrowser& Sender, TWebResourceRequestedEventArgs& Args)>;
using TZoomFactorChangedEvent = std::function<void(TCustomEdgeBrowser& Sender, double AZoomFactor)>;

class TCustomEdgeBrowser {
  public:
    enum class TBrowserControlState { None, Creating, Created, Failed };
    enum class TPreviewFormat { PNG, JPEG };

    explicit TCustomEdgeBrowser(TEdgeBrowserLoader loader = {});
    TCustomEdgeBrowser(const TCustomEdgeBrowser&) = delete;
    TCustomEdgeBrowser& operator=(const TCustomEdgeBrowser&) = delete;
    // Closes the browser first, so no handler stays registered.
    virtual ~TCustomEdgeBrowser();

    // --- Window
    // Puts the control into `parent` (creating its window) and, with a
    // parent, starts the browser's creation.
    void SetParent(Platform::NativeWindowHandle parent);
    Platform::NativeWindowHandle Parent() const { return FParent; }
    // The control's window, created at first need; nullptr without a parent.
    Platform::NativeWindowHandle Handle();
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const;
    void SetVisible(bool visible);
    // Destroys and creates the window again; a held browser is then created
    // anew, since its controller was bound to the old window.
    void RecreateWnd();

    // --- Life
    void CreateWebView();
    void CloseWebView();
    void CloseBrowserProcess();
    void ReinitializeWebView();
    void ReinitializeWebViewWithNewBrowser();
    void SetFocus();

    TBrowserControlState BrowserControlState() const { return FBrowserControlState; }
    ICoreWebView2* DefaultInterface() const { return FWebView.Get(); }
    ICoreWebView2Controller* ControllerInterface() const { return FWebViewController.Get(); }
    ICoreWebView2Environment* EnvironmentInterface() const { return FWebViewEnvironment.Get(); }
    ICoreWebView2Settings* SettingsInterface() const { return FWebViewSettings.Get(); }
    bool WebViewCreated() const;
    HRESULT LastErrorCode() const { return FLastErrorCode.load(); }
    const std::string& LastURL() const { return FLastURL; }
    void SetLastURL(const std::string& url) { FLastURL = url; }
    double SizeRatio() const { return FSizeRatio; }
    void SetSizeRatio(double ratio);
    std::uint32_t BrowserProcessID();
    std::string BrowserVersionInfo();

    // --- Addresses: the runtime's side sees file:/// pages; the engine gets
    // them where the build's engine needs them (PageAddresses.hpp). Every
    // address the control hands over or reports, and every address in the
    // arguments of an event it raises, is translated.
    const TPageAddresses& PageAddresses() const { return FPageAddresses; }
    void SetPageAddresses(TPageAddresses addresses) { FPageAddresses = std::move(addresses); }

    // --- Operations (nothing happens without a web view unless said)
    bool Navigate(const std::string& AUrl);
    bool NavigateToString(const std::string& AHTMLContent);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    void ExecuteScript(const std::string& JavaScript);
    void CapturePreview(const std::string& AFilename,
                        TPreviewFormat PreviewFormat = TPreviewFormat::PNG);
    void CapturePreview(IStream* Stream, TPreviewFormat PreviewFormat = TPreviewFormat::PNG);
    void AddWebResourceRequestedFilter(const std::string& URL, TOleEnum ResourceContext);
    void RemoveWebResourceRequestedFilter(const std::string& URL, TOleEnum ResourceContext);
    void SubscribeToCDPEvent(const std::string& CDPEventName);
    // The live DevTools protocol subscriptions: event name to token.
    std::map<std::string, EventRegistrationToken> DevToolsProtocolEventReceivedTokens() const {
        return FDevToolsProtocolEventReceivedSubscriptions.Tokens();
    }

    // --- Properties read through the web view or the controller
    bool CanGoBack();
    bool CanGoForward();
    bool ContainsFullScreenElement();
    std::string DocumentTitle();
    std::string LocationURL();
    double ZoomFactor();
    void SetZoomFactor(double value);

    // --- Settings; EEdgeError "WebView2 not instantiated" without them
    bool BuiltInErrorPageEnabled();
    void SetBuiltInErrorPageEnabled(bool value);
    bool DefaultContextMenusEnabled();
    void SetDefaultContextMenusEnabled(bool value);
    bool DefaultScriptDialogsEnabled();
    void SetDefaultScriptDialogsEnabled(bool value);
    bool DevToolsEnabled();
    void SetDevToolsEnabled(bool value);
    bool ScriptEnabled();
    void SetScriptEnabled(bool value);
    bool StatusBarEnabled();
    void SetStatusBarEnabled(bool value);
    bool WebMessageEnabled();
    void SetWebMessageEnabled(bool value);
    bool ZoomControlEnabled();
    void SetZoomControlEnabled(bool value);

    // --- What the control's window reports (called by it; public so that a
    // form or a test can deliver the same notifications)
    void Resize();
    void VisibilityChanged();
    // The top-level window was minimized, or came back from minimized.
    void TopLevelMinimized(bool minimized);
    // The top-level window was activated: the focus goes into the browser.
    void TopLevelActivated();
    // The top-level window moved on the screen.
    void TopLevelMoved();
    void DoEnter();
    void DoExit();

    // --- Events
    TWebViewStatusEvent OnCapturePreviewCompleted;
    TContainsFullScreenElementChangedEvent OnContainsFullScreenElementChanged;
    TContentLoadingEvent OnContentLoading;
    TWebViewStatusEvent OnCreateWebViewCompleted;
    TDevToolsProtocolEventReceivedEvent OnDevToolsProtocolEventReceived;
    TDocumentTitleChangedEvent OnDocumentTitleChanged;
    // Raised only by engines that offer downloads to their host
    // (ICoreWebView2_4); the arguments may be kept, with a deferral, to
    // decide after the handler has returned.
    TDownloadStartingEvent OnDownloadStarting;
    TExecuteScriptEvent OnExecuteScript;
    TNavigationStartingEvent OnFrameNavigationStarting;
    TNavigationCompletedEvent OnFrameNavigationCompleted;
    THistoryChangedEvent OnHistoryChanged;
    TNavigationStartingEvent OnNavigationStarting;
    TNavigationCompletedEvent OnNavigationCompleted;
    TNewWindowRequestedEvent OnNewWindowRequested;
    TPermissionRequestedEvent OnPermissionRequested;
    TProcessFailedEvent OnProcessFailed;
    TScriptDialogOpeningEvent OnScriptDialogOpening;
    TSourceChangedEvent OnSourceChanged;
    TWebMessageReceivedEvent OnWebMessageReceived;
    TWebResourceRequestedEvent OnWebResourceRequested;
    TNotifyEvent OnWindowCloseRequested;
    TZoomFactorChangedEvent OnZoomFactorChanged;
    // Focus entering and leaving the control.
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

  private:
    // What callbacks from the engine and from the background thread hold
    // instead of the control: it outlives the control and says whether the
    // control is still there. Its lock is the control's FCritSec.
    struct TLease;

    bool RecordHResult(HRESULT hr);
    void InitializeWebView();
    void RequestController();
    HRESULT CreateCoreWebView2ControllerCompleted(HRESULT AResult,
                                                  ICoreWebView2Controller* controller);
    void RegisterEventHandlers();
    void PlaceBrowser();
    void MoveFocusIntoBrowser();
    void EnsureWindow();
    bool ReadSetting(HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings::*getter)(BOOL*));
    void WriteSetting(HRESULT (STDMETHODCALLTYPE ICoreWebView2Settings::*setter)(BOOL), bool value);

    // Event handlers of the engine's events.
    void WebViewGotFocus();
    void WebViewMoveFocusRequested(ICoreWebView2MoveFocusRequestedEventArgs* args);
    void WebViewAcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args);

    TBrowserControlState FBrowserControlState = TBrowserControlState::None;
    Engine::ComPtr<ICoreWebView2Environment> FWebViewEnvironment;
    Engine::ComPtr<ICoreWebView2Controller> FWebViewController;
    Engine::ComPtr<ICoreWebView2> FWebView;
    Engine::ComPtr<ICoreWebView2Settings> FWebViewSettings;
    double FSizeRatio = 1.0;
    std::atomic<HRESULT> FLastErrorCode{S_OK};
    bool FWebViewFocusEventActive = false;
    std::string FLastURL;
    TPageAddresses FPageAddresses = TPageAddresses::ForTarget();
    const TEdgeBrowserLoader FLoader;
    std::shared_ptr<TLease> FLease;

    // The engine events the control handles. Each enumeration lists its
    // events in the order CloseWebView removes them; they are registered in
    // the order RegisterEventHandlers makes them.
    enum class TWebViewEvent {
        NavigationStarting,
        NavigationCompleted,
        SourceChanged,
        HistoryChanged,
        ContentLoading,
        DocumentTitleChanged,
        NewWindowRequested,
        FrameNavigationStarting,
        FrameNavigationCompleted,
        WebResourceRequested,
        ScriptDialogOpening,
        PermissionRequested,
        ProcessFailed,
        WebMessageReceived,
        WindowCloseRequested,
        ContainsFullScreenElementChanged,
        DownloadStarting,
    };
    enum class TControllerEvent {
        AcceleratorKeyPressed,
        GotFocus,
        LostFocus,
        MoveFocusRequested,
        ZoomFactorChanged,
    };
    EventSubscriptions<TWebViewEvent> FWebViewSubscriptions;
    EventSubscriptions<TControllerEvent> FControllerSubscriptions;
    // One live subscription per DevTools protocol event name.
    EventSubscriptions<std::string> FDevToolsProtocolEventReceivedSubscriptions;

    Platform::NativeWindowHandle FParent = nullptr;
    std::unique_ptr<Platform::ControlWindow> FWindow;
};

// The control as the browser form uses it; it adds no behaviour.
class TEdgeBrowser final : public TCustomEdgeBrowser {
  public:
    using TCustomEdgeBrowser::TCustomEdgeBrowser;
};

} // namespace Vantrel::Browser
