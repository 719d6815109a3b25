/*
 * Puts one WebKitGTK view behind the WebView2 controller and web view interfaces. Create makes the
 * object and runs Open, which prepares the scripts and the media server, builds the view around
 * them, connects its signals and places it in the parent. Calls from the app then act on the view,
 * and its signals come back through static handlers that receive the object as their data pointer.
 * New bounds are only stored, and reach the view when the container's next layout pass asks
 * ViewArea for them. Shutdown, run by Close, the destructor or the loss of the widget, undoes it
 * all.
 */
#pragma once

#include "engine/ComObject.hpp"
#include "engine/EventHandlers.hpp"
#include "engine/webkitgtk/MediaServer.hpp"
#include "engine/webkitgtk/PageMessageQueue.hpp"
#include "engine/webkitgtk/PageScripts.hpp"
#include "engine/webkitgtk/Settings.hpp"
#include "platform/UniqueHandle.hpp"

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Engine::WebKitGtk {

using UserScriptPtr = Platform::UniqueHandle<WebKitUserScript*, webkit_user_script_unref>;

// What a call on a closed browser answers: HRESULT_FROM_WIN32(ERROR_INVALID_STATE).
inline constexpr HRESULT InvalidStateResult = static_cast<HRESULT>(0x8007139F);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// One browser: the controller and the web view of the engine interfaces
// in one object, over a WebKitWebView placed inside the parent container.
// Everything runs on the UI thread. Signals of WebKit reach the object only
// while it is open; Close (or the last release) disconnects them, and the
// work still in flight (scripts, captures) finds it closed and calls
// nobody.
class Browser final : public ComObject<ICoreWebView2Controller, ICoreWebView2> {
  public:
    // A browser inside `parent`, which must be a GtkContainer.
    static HRESULT Create(GtkWidget* parent, ComPtr<Browser>& browser);
    // The open browser showing `view`, or nullptr.
    static Browser* FromWebView(WebKitWebView* view);

    // Answers a request on the page scheme through the WebResourceRequested
    // handlers; false when nobody answered.
    bool ServeSchemeRequest(WebKitURISchemeRequest* request);
    // The same for a request for the file:/// `address`, as its response;
    // null when nobody answered.
    ComPtr<WebResourceResponse> AnswerResourceRequest(const std::string& address,
                                                      const std::string& method,
                                                      const HeaderList& headers);

    // ICoreWebView2Controller
    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) override;
    // Records the app's wish, which is not enough to show the view: with empty bounds it stays
    // hidden until put_Bounds brings an area.
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) override;
    // Gives back the stored rectangle, not what GTK allocated, so it still answers after Close and
    // does not show that ViewArea raised a size to the widget's minimum.
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
    // Stores the rectangle and queues a layout of the parent, so the view still has its former
    // size when this returns.
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
    // Asks WebKit for the level instead of keeping a copy, so unlike get_Bounds it needs an open
    // browser.
    HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) override;
    // The test is written as "not greater than zero" so that NaN is refused along with zero and
    // negative factors; all of them give E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) override;
    // Unlike the setters, the add and remove calls of this group do not check for a closed
    // browser; they go straight to their handler list.
    HRESULT STDMETHODCALLTYPE
    add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                          EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override;
    // The zoom goes first because it is the part that can be refused for its value: a factor of 0
    // returns E_INVALIDARG and leaves the bounds as they were.
    HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) override;
    // The reason is ignored: whichever direction the focus comes from, the widget as a whole grabs
    // it.
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
    // Answers E_NOTIMPL and leaves the token unwritten, so the caller has no registration to
    // remove later.
    HRESULT STDMETHODCALLTYPE
    add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override;
    // GotFocus and LostFocus take the same handler type but keep separate lists, so a token must
    // go back to the remove call that matches its add call.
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
    // The HWND is the GtkWidget pointer of the container under another type. No reference is added
    // for the caller, and it is null once the browser is closed.
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) override;
    // Expects a GtkWidget pointer in the HWND; null or a widget that is no container gives
    // E_INVALIDARG, even on a closed browser, as that check comes first. The bounds are kept, so
    // the view takes the same rectangle inside the new container.
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) override;
    // Has nothing to move, as the view is a child widget and follows its container; it only
    // reports whether the browser is open.
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
    // May be called again: a second call finds closed_ set and returns S_OK. The object itself
    // lives on until its references are released.
    HRESULT STDMETHODCALLTYPE Close() override;
    // Hands out this same object under its other interface with a reference added, which the
    // caller must release. On a closed browser the result is set to null.
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) override;

    // ICoreWebView2
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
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
    // The frame events share handler types with the top-level navigation events, but none of the
    // handler lists below belongs to them.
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
    HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) override;
    HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) override;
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
    HRESULT STDMETHODCALLTYPE
    get_ContainsFullScreenElement(BOOL* containsFullScreenElement) override;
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

    // The cast selects the right base inside the object, so the pointer may differ from the one
    // AsController gives; never reinterpret one as the other. Neither adds a reference, which is
    // why get_CoreWebView2 calls AddRef itself.
    ICoreWebView2* AsWebView() { return static_cast<ICoreWebView2*>(this); }
    ICoreWebView2Controller* AsController() { return static_cast<ICoreWebView2Controller*>(this); }
    // Both tests matter. Before Open has built the view, view_ is null; during Shutdown closed_ is
    // already set while view_ still exists, so code called back from the teardown finds the
    // browser closed.
    bool IsOpen() const { return view_ && !closed_; }
    // Where the view goes in its container: the bounds, in the container's
    // coordinates. nullopt when the browser is closed or not placed.
    std::optional<GtkAllocation> ViewArea() const;

  private:
    // Leaves view_ null, so the object counts as not open until Open succeeds. The fallible work
    // sits in Open, which can return an HRESULT to Create.
    Browser() = default;
    // Covers a browser released without Close. After a Close, Shutdown runs a second time, finds
    // its handles empty and does little more than clear the empty lists again.
    ~Browser() override;
    template <typename Interface, typename Type, typename... Arguments>
    friend ComPtr<Interface> Vantrel::Engine::MakeComObject(Arguments&&... arguments);

    // The order counts. The content manager gets its handler and scripts before the view is built
    // with it, and the view is tagged with this object before Place, so that an allocation can
    // find its browser. A parent still at 1 by 1 has not been laid out, so bounds_ stays empty and
    // the view hidden; a parent of 800 by 600 gives bounds of 0, 0, 800, 600. On E_FAIL, Create
    // drops the object and the destructor cleans up.
    HRESULT Open(GtkWidget* parent);
    // The view must have no parent at this point, as GTK does not add a widget that already has
    // one. parent_ and the widget's GTK parent have to agree, or ViewArea returns nullopt.
    void Place(GtkWidget* parent);
    // Does nothing when the view is not placed. The widget's actual parent is compared first
    // because the container may have let go of the view already, and removing it then would be
    // wrong.
    void Unplace();
    // Has to run after each change to visible_ or bounds_, since it combines the two. Bounds of 0,
    // 0, 800, 0 have a width but no height, so the view stays hidden even when visible_ is true.
    void ShowViewWhenDrawable();
    // Handlers must be connected with this object as their data, because Shutdown disconnects by
    // that pointer. It does so on the view, its back-forward list and the content manager; a
    // signal of any other object would need its own disconnect there.
    void ConnectSignals();
    // Can run more than once, as each handle is tested before use. closed_ is set first, and the
    // media server, whose callback holds this pointer, is stopped before the view goes. Signals
    // are disconnected before the widget is destroyed, and the destroy is skipped if GTK is
    // already destroying it, as when the parent takes the view with it. Clearing the lists may
    // release the last outside reference, so Close holds one of its own meanwhile.
    void Shutdown();

    // Signals of the web view (each file handles its own group).
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer);
    // The handlers are static because GObject calls plain C functions; the trailing gpointer
    // carries the Browser, as the cast in OnDestroyed shows.
    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static void OnUriChanged(WebKitWebView*, GParamSpec*, gpointer);
    static void OnTitleChanged(WebKitWebView*, GParamSpec*, gpointer);
    static void OnZoomChanged(WebKitWebView*, GParamSpec*, gpointer);
    // Comes from the back-forward list and not from the view, hence its separate disconnect in
    // Shutdown. The first gpointer belongs to the signal (the removed items), the second is the
    // Browser.
    static void OnHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer,
                                 gpointer);
    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
    // For the handlers returning gboolean, TRUE tells WebKit or GTK that the signal was dealt with
    // and ends its further handling.
    static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
    static gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest*, gpointer);
    static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
    static void OnResponsiveChanged(WebKitWebView*, GParamSpec*, gpointer);
    static gboolean OnEnterFullScreen(WebKitWebView*, gpointer);
    static gboolean OnLeaveFullScreen(WebKitWebView*, gpointer);
    static void OnCloseRequested(WebKitWebView*, gpointer);
    static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer);
    static gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer);
    static gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer);
    static gboolean OnKeyEvent(GtkWidget*, GdkEventKey*, gpointer);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll*, gpointer);
    // Not reached through Shutdown's own destroy call, since the handlers are disconnected by
    // then.
    static void OnDestroyed(GtkWidget*, gpointer);

    void RaiseNavigationStarting(bool isRedirected);
    // Asks the NewWindowRequested handlers about a new window at `uri`;
    // true when one of them took it over.
    bool RaiseNewWindowRequested(const std::string& uri, bool isUserInitiated);
    void RaiseNavigationCompleted(bool isSuccess, COREWEBVIEW2_WEB_ERROR_STATUS status);
    void SetFullScreen(bool fullScreen);
    bool HandleZoomKey(const GdkEventKey* event);

    // The container the view is placed in, held while it is.
    GObjectPtr<GtkWidget> parent_;
    // A new widget starts with a floating reference; Open sinks it, so this is a full reference
    // beside the container's and the view survives being taken out of one.
    GObjectPtr<WebKitWebView> view_;
    GObjectPtr<WebKitUserContentManager> contentManager_;
    // Cancelled by Shutdown to end asynchronous work still running. It is null when Open failed
    // early, which is why Shutdown tests it.
    GObjectPtr<GCancellable> cancellable_;
    // Wraps the view's own WebKitSettings. Shutdown does not reset it, so get_Settings still hands
    // it out after Close.
    ComPtr<Settings> settings_;
    bool closed_ = false;

    // Made once in Open. The handler name registers the script message handler there and
    // unregisters it in Shutdown, so it must not change in between.
    PageScripts::SharedNames names_;
    // Emptied before the view goes; whatever else the page is sent
    // (scripts, navigations) first flushes it, so it arrives in order.
    std::optional<PageMessageQueue> pageMessages_;
    // Each entry owns a reference to its script, which is dropped when the entry is erased or the
    // map is destroyed.
    std::map<std::string, UserScriptPtr> documentScripts_;
    int nextDocumentScriptId_ = 1;

    // Shutdown clears the handlers of webResourceRequested_ but not these filters, which last as
    // long as the object.
    std::vector<std::pair<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> resourceFilters_;
    // Serves the app's audio and video, which WebKit's player cannot take
    // from the page scheme; none when it could not listen.
    std::unique_ptr<MediaServer> mediaServer_;

    // Right and bottom are exclusive: 10, 20, 110, 70 is a view of 100 by 50 at 10, 20 in the
    // container. The initial zeros mean that no area is known yet.
    RECT bounds_{};
    // What the app asked for, not the state of the widget: get_IsVisible can answer TRUE while
    // empty bounds keep the view hidden.
    bool visible_ = true;
    bool fullScreen_ = false;
    // The navigation under way: its id, whether WebKit reported it failed,
    // and whether the document has been committed yet.
    UINT64 navigationId_ = 0;
    bool navigationFailed_ = false;
    COREWEBVIEW2_WEB_ERROR_STATUS navigationError_ = 0;
    // Starts true because no navigation is waiting to be committed at first.
    bool navigationCommitted_ = true;
    bool nextNavigationUserInitiated_ = false;

    // Each list from here on has its Clear call in Shutdown, and a new one needs the same: a
    // handler may hold a reference back to this browser, and the two would then keep each other
    // alive.
    EventHandlers<ICoreWebView2NavigationStartingEventHandler> navigationStarting_;
    EventHandlers<ICoreWebView2ContentLoadingEventHandler> contentLoading_;
    EventHandlers<ICoreWebView2SourceChangedEventHandler> sourceChanged_;
    EventHandlers<ICoreWebView2HistoryChangedEventHandler> historyChanged_;
    EventHandlers<ICoreWebView2NavigationCompletedEventHandler> navigationCompleted_;
    EventHandlers<ICoreWebView2ScriptDialogOpeningEventHandler> scriptDialogOpening_;
    EventHandlers<ICoreWebView2PermissionRequestedEventHandler> permissionRequested_;
    EventHandlers<ICoreWebView2ProcessFailedEventHandler> processFailed_;
    EventHandlers<ICoreWebView2WebMessageReceivedEventHandler> webMessageReceived_;
    EventHandlers<ICoreWebView2NewWindowRequestedEventHandler> newWindowRequested_;
    EventHandlers<ICoreWebView2DocumentTitleChangedEventHandler> documentTitleChanged_;
    EventHandlers<ICoreWebView2ContainsFullScreenElementChangedEventHandler> fullScreenChanged_;
    EventHandlers<ICoreWebView2WebResourceRequestedEventHandler> webResourceRequested_;
    EventHandlers<ICoreWebView2WindowCloseRequestedEventHandler> windowCloseRequested_;
    EventHandlers<ICoreWebView2ZoomFactorChangedEventHandler> zoomFactorChanged_;
    EventHandlers<ICoreWebView2FocusChangedEventHandler> gotFocus_;
    EventHandlers<ICoreWebView2FocusChangedEventHandler> lostFocus_;
    EventHandlers<ICoreWebView2AcceleratorKeyPressedEventHandler> acceleratorKeyPressed_;
};

#pragma GCC diagnostic pop

} // namespace Vantrel::Engine::WebKitGtk
