// The events the fake web view raises when a test says, with the argument
// objects only they use, and the DevTools protocol event receivers.

#include "engine/fake/FakeCalls.hpp"

namespace Vantrel::Engine::Fake {

// Plays the browser's part in events: each raising method fills an arguments object, hands it to
// the handlers of one event source and, where handlers can answer through it, returns it to the
// caller. State that a getter reports is changed before the event goes out, so handlers see the
// new value. Main and frame navigations draw their ids from one counter as they start. DevTools
// events go through the receiver kept for their name.
ComPtr<FakeNavigationStartingArgs> FakeWebView::RaiseNavigationStarting(const std::string& uri,
                                                                        bool isRedirected,
                                                                        bool isUserInitiated) {
    auto args = MakeComObject<FakeNavigationStartingArgs, FakeNavigationStartingArgs>();
    args->uri = uri;
    args->isRedirected = isRedirected ? TRUE : FALSE;
    args->isUserInitiated = isUserInitiated ? TRUE : FALSE;
    // The id is taken and the counter moved on before the handlers run, so a navigation started
    // from within a handler gets a different one.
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
    // The counter already points at the next id, so the one before it is the last handed out:
    // after a start that took 5 the counter is 6, and this reports 5. Raise it after the start it
    // belongs to, before another start takes an id.
    args->navigationId = nextNavigationId_ - 1;
    navigationCompleted.Raise(static_cast<ICoreWebView2*>(this),
                              static_cast<ICoreWebView2NavigationCompletedEventArgs*>(args.Get()));
    return args;
}

ComPtr<FakeNavigationStartingArgs> FakeWebView::RaiseFrameNavigationStarting(const std::string& uri,
                                                                             bool isUserInitiated) {
    auto args = MakeComObject<FakeNavigationStartingArgs, FakeNavigationStartingArgs>();
    args->uri = uri;
    args->isUserInitiated = isUserInitiated ? TRUE : FALSE;
    // Frames share the counter with the main navigations, so no id is used twice between them.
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

// This and the classes below are seen only in this file. Raisers create them under their interface
// type, as nobody needs to read a handler's answer from them afterwards.
class FakeSourceChangedArgs final : public ComObject<ICoreWebView2SourceChangedEventArgs> {
  public:
    explicit FakeSourceChangedArgs(BOOL value) : isNewDocument(value) {}
    BOOL isNewDocument;
    HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override {
        VTL_ENTER("ICoreWebView2SourceChangedEventArgs::get_IsNewDocument", "");
        return Answer(value, isNewDocument);
    }
};

// Both values are fixed at construction; the id should be that of the starting event, as
// PlayNavigation passes it.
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

// Describes one fixed dialog, an alert with empty texts. Accept and put_ResultText succeed but
// keep nothing, so a test cannot learn from this object what a handler chose.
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
    // A handler cannot put off its answer to the dialog.
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
};

class FakeDevToolsEventArgs final
    : public ComObject<ICoreWebView2DevToolsProtocolEventReceivedEventArgs> {
  public:
    // The text is taken by value and moved into place. It is not parsed, so handlers get exactly
    // what the test passed, valid JSON or not.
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
    // This event has no arguments of its own. The cast gives the null pointer the type that the
    // handlers expect.
    historyChanged.Raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
}

void FakeWebView::RaiseContentLoading(bool isErrorPage, UINT64 navigationId) {
    auto args = MakeComObject<ICoreWebView2ContentLoadingEventArgs, FakeContentLoadingArgs>(
        isErrorPage ? TRUE : FALSE, navigationId);
    contentLoading.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

void FakeWebView::RaiseDocumentTitleChanged(const std::string& title) {
    // Stored first, because the event carries no title: a handler has to ask get_DocumentTitle and
    // must find the new one there.
    documentTitle = title;
    documentTitleChanged.Raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
}

ComPtr<FakeNewWindowRequestedArgs> FakeWebView::RaiseNewWindowRequested(const std::string& uri) {
    auto args = MakeComObject<FakeNewWindowRequestedArgs, FakeNewWindowRequestedArgs>();
    args->uri = uri;
    newWindowRequested.Raise(static_cast<ICoreWebView2*>(this),
                             static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args.Get()));
    // A handler's decision about the window is left in the arguments for the caller to look at.
    return args;
}

void FakeWebView::RaiseScriptDialogOpening() {
    auto args =
        MakeComObject<ICoreWebView2ScriptDialogOpeningEventArgs, FakeScriptDialogOpeningArgs>();
    scriptDialogOpening.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

ComPtr<FakePermissionRequestedArgs>
FakeWebView::RaisePermissionRequested(const std::string& uri, COREWEBVIEW2_PERMISSION_KIND kind) {
    // The caller gets these arguments back after the handlers have run and can read the decision
    // from them.
    auto args = MakeComObject<FakePermissionRequestedArgs, FakePermissionRequestedArgs>();
    args->uri = uri;
    args->kind = kind;
    permissionRequested.Raise(static_cast<ICoreWebView2*>(this),
                              static_cast<ICoreWebView2PermissionRequestedEventArgs*>(args.Get()));
    return args;
}

void FakeWebView::RaiseProcessFailed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    // The web view goes with its browser process, and its controller with it;
    // after a renderer's end it lives on, showing an error page.
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
        // Set before the event is raised, so handlers already meet a closed web view, and a
        // navigation still waiting in the UI thread's queue ends at its closed check. Other kinds
        // of failure leave the flag alone.
        closed = true;
        // The engine may have no controller, or one that belongs to another web view; only the
        // controller of this very view is closed with it.
        if (FakeController* controller = Engine().Controller();
            controller != nullptr && controller->webView.Get() == this) {
            controller->closed = true;
        }
    }
    auto args = MakeComObject<ICoreWebView2ProcessFailedEventArgs, FakeProcessFailedArgs>(kind);
    // Raised for every kind, after the closing too, since this is how the host learns that the
    // browser process is gone.
    processFailed.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

// The JSON and the plain text are passed on side by side and not checked against each other, so
// the test has to keep them in step. Leaving text as nullopt makes a message that has no string
// form.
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
    // Updated before the event, which carries no value itself; handlers read it through
    // get_ContainsFullScreenElement.
    containsFullScreenElement = contains ? TRUE : FALSE;
    containsFullScreenElementChanged.Raise(static_cast<ICoreWebView2*>(this),
                                           static_cast<IUnknown*>(nullptr));
}

// Only tells the handlers that the page wants to close. The web view stays open unless one of them
// acts.
void FakeWebView::RaiseWindowCloseRequested() {
    windowCloseRequested.Raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
}

void FakeWebView::RaiseDevToolsProtocolEvent(const std::string& eventName,
                                             const std::string& parameterJson) {
    auto args =
        MakeComObject<ICoreWebView2DevToolsProtocolEventReceivedEventArgs, FakeDevToolsEventArgs>(
            parameterJson);
    // The receiver is created if nobody has asked for this name yet, so an event without listeners
    // simply reaches no one. Handlers get the web view as the sender, not the receiver.
    DevToolsReceiver(eventName)->received.Raise(static_cast<ICoreWebView2*>(this), args.Get());
}

// One class serves all DevTools events, so the event name is logged to tell the registrations
// apart.
HRESULT FakeDevToolsReceiver::add_DevToolsProtocolEventReceived(
    ICoreWebView2DevToolsProtocolEventReceivedEventHandler* handler,
    EventRegistrationToken* token) {
    VTL_ENTER("ICoreWebView2DevToolsProtocolEventReceiver::add_DevToolsProtocolEventReceived",
              eventName_);
    return received.Add(handler, token);
}

HRESULT FakeDevToolsReceiver::remove_DevToolsProtocolEventReceived(EventRegistrationToken token) {
    // Name and token are joined for the log: token 3 of "Log.entryAdded" gives "Log.entryAdded:3".
    // The token counts only for the receiver that issued it.
    VTL_ENTER("ICoreWebView2DevToolsProtocolEventReceiver::remove_DevToolsProtocolEventReceived",
              eventName_ + ":" + std::to_string(token.value));
    return received.Remove(token);
}

} // namespace Vantrel::Engine::Fake
