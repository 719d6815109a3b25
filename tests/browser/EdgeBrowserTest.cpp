// The browser control against the in-process fake engine: creation and its
// failures, the event registrations, the operations and properties, closing.

#include "browser/EdgeEx.hpp"
#include "engine/Handler.hpp"
#include "engine/Streams.hpp"
#include "engine/WideString.hpp"
#include "engine/fake/FakeEngine.hpp"
#include "platform/ControlWindow.hpp"
#include "platform/Environment.hpp"
#include "platform/Target.hpp"
#include "platform/UiThread.hpp"
#include "support/ChildProcess.hpp"
#include "support/RemovalDuringRaise.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using namespace Vantrel;
using namespace std::chrono_literals;
using Browser::EEdgeError;
using Browser::TEdgeBrowser;
using Engine::Fake::FakeEngine;
using State = Browser::TCustomEdgeBrowser::TBrowserControlState;
using testing::ElementsAre;

// Lets the UI loop run for a while, so that anything wrongly posted shows.
void Settle() {
    // The predicate never holds, so the loop is pumped until the 150 ms limit. Running out of time
    // is the wanted outcome, which is why the result is not looked at.
    Platform::UiThread::PumpUntil([] { return false; }, 150ms);
}

// GoogleTest builds a new fixture for each test, but the fake engine, the loader entry points and
// the UI thread's exception handler live outside it. SetUp() and TearDown() therefore put those
// three into a known state on both sides of a test. The control exists after SetUp() without a
// parent, and giving it one starts the creation.
class EdgeBrowserTest : public testing::Test {
  protected:
    void SetUp() override {
        Platform::UiThread::Initialize();
        // Exceptions that reach the UI thread are collected in `raised`, so a test can check them
        // after pumping. EEdgeError has its own clause to keep the error code; another
        // std::exception is stored with S_OK, which here stands for "no code" and not for success.
        // The lambda captures the fixture, so TearDown() has to take it out again.
        Platform::UiThread::SetExceptionHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const EEdgeError& e) {
                raised.push_back({e.what(), e.ErrorCode()});
            } catch (const std::exception& e) {
                raised.push_back({e.what(), S_OK});
            }
        });
        // The engine is a single instance shared by the tests, so forced failures and logged calls
        // of an earlier test must be gone before a control can use it.
        engine.Reset();
        Browser::UseEdgeLoaderEntryPoints(
            {&Engine::Fake::CreateEnvironmentInProcess, &Engine::Fake::GetBrowserVersionInProcess});
        host = Platform::HostWindow::Create("browser test", 900, 700);
        // The control comes last, when the entry points and the host window are in place. It has
        // no parent yet, so a test can still change the engine, the loader or the handlers before
        // anything is requested.
        MakeBrowser();
    }

    // The control, made again with `loader`, as start-up gives it one.
    void MakeBrowser(Browser::TEdgeBrowserLoader loader = {}) {
        // The new control is constructed before the assignment destroys the former one. The
        // completion handler belongs to the control object, so it has to be assigned again for
        // each new control.
        browser = std::make_unique<TEdgeBrowser>(std::move(loader));
        browser->OnCreateWebViewCompleted = [this](auto&, HRESULT result) {
            creationResults.push_back(result);
        };
    }

    void TearDown() override {
        // The control goes first, while its host window and the engine are still there. The loop
        // then runs on so that work the control had posted is done before the host, the engine
        // state and the exception handler are taken away.
        browser.reset();
        Settle();
        host.reset();
        engine.Reset();
        Browser::UseEdgeLoaderEntryPoints({});
        Platform::UiThread::SetExceptionHandler(nullptr);
    }

    // Gives the control its parent and waits for the browser.
    void Create() {
        // The wait relies on SetParent() having put the state to Creating before it returns; with
        // None still in place it would end at once. It also ends on Failed, so the second
        // assertion tells a failed creation from one that took longer than 5 s.
        browser->SetParent(host->Handle());
        ASSERT_TRUE(Platform::UiThread::PumpUntil(
            [&] { return browser->BrowserControlState() != State::Creating; }, 5s));
        ASSERT_EQ(browser->BrowserControlState(), State::Created);
    }

    // Both accessors dereference what the engine holds at that moment, so they are for use once a
    // creation has succeeded. After a second creation they name the new objects; a test that needs
    // the former ones keeps its own pointer.
    Engine::Fake::FakeWebView& WebView() { return *engine.WebView(); }
    Engine::Fake::FakeController& Controller() { return *engine.Controller(); }

    FakeEngine& engine = FakeEngine::Instance();
    std::unique_ptr<Platform::HostWindow> host;
    // Members are destroyed in reverse order, so `raised` and `creationResults` would go before
    // the control whose callbacks write to them. TearDown() avoids this by resetting the control
    // itself.
    std::unique_ptr<TEdgeBrowser> browser;
    // One entry for each completion report, in order of arrival, so its size shows whether a
    // report came twice or not at all.
    std::vector<HRESULT> creationResults;
    // Message and error code of the exceptions the UI thread's handler received.
    std::vector<std::pair<std::string, HRESULT>> raised;
};

// --- Creation

TEST_F(EdgeBrowserTest, WithoutTheLoaderCreationReportsEFailOnceAndStaysCreating) {
    // With the fake entry points cleared, the control has to turn to the library its own loader
    // names, and the folder in that path does not exist.
    Browser::UseEdgeLoaderEntryPoints({});
    MakeBrowser({"no-such-folder/no-such-loader-library", {}});
    browser->SetParent(host->Handle());
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !creationResults.empty(); }, 5s));
    // The first report has already arrived; running the loop a little longer gives a wrong second
    // one the time to show up.
    Settle();
    EXPECT_THAT(creationResults, ElementsAre(E_FAIL));
    EXPECT_EQ(browser->LastErrorCode(), E_FAIL);
    // A missing loader leaves the state at Creating, unlike a failure of a later step, which ends
    // in Failed (see CreationFailureTest). The calls below depend on this: CreateWebView() is
    // ignored in this state.
    EXPECT_EQ(browser->BrowserControlState(), State::Creating);
    EXPECT_TRUE(raised.empty());

    browser->CreateWebView();
    Settle();
    EXPECT_EQ(creationResults.size(), 1u) << "a second CreateWebView while Creating does nothing";

    // ReinitializeWebView() starts over even from Creating, so it is the way to a new attempt
    // after the loader was not found. The attempt fails in the same way and adds a second E_FAIL.
    browser->ReinitializeWebView();
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return creationResults.size() == 2; }, 5s));
    EXPECT_EQ(creationResults[1], E_FAIL);
}

// A loader that calls the handler before it returns and reports success with a null environment.
// The HRESULT alone does not tell the control that it has something to work with.
HRESULT STDMETHODCALLTYPE
CompleteWithoutEnvironment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    return handler->Invoke(S_OK, nullptr);
}

// The null environment has to be noticed and turned into E_POINTER. If S_OK were passed on, the
// owner would take the control for usable although it has no web view.
TEST_F(EdgeBrowserTest, ASuccessWithoutAnEnvironmentIsAFailure) {
    Browser::UseEdgeLoaderEntryPoints(
        {&CompleteWithoutEnvironment, &Engine::Fake::GetBrowserVersionInProcess});
    browser->SetParent(host->Handle());
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !creationResults.empty(); }, 5s));
    Settle();
    EXPECT_THAT(creationResults, ElementsAre(E_POINTER));
    EXPECT_EQ(browser->LastErrorCode(), E_POINTER);
    EXPECT_FALSE(browser->WebViewCreated());
}

// What the loader saw of the process when it was asked for the environment.
struct LoaderCall {
    bool onUiThread = false;
    // An unset variable is std::nullopt, which differs from one set to an empty string.
    std::optional<std::string> userDataFolder;
    std::optional<std::string> arguments;
};
// The loader entry point is a plain function with no place for a context, so its records go into a
// variable outside the fixture. It outlives a test, hence the clear() at the start of the one that
// uses it.
std::vector<LoaderCall> loaderCalls;

// Records the thread and the two variables first and then passes the handler on to the fake
// engine, so the creation goes on as usual and the test can wait for its end.
HRESULT STDMETHODCALLTYPE
RecordingLoader(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    loaderCalls.push_back(
        {Platform::UiThread::IsCurrent(),
         Platform::ReadEnvironmentVariable("WEBVIEW2_USER_DATA_FOLDER"),
         Platform::ReadEnvironmentVariable("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS")});
    return Engine::Fake::CreateEnvironmentInProcess(handler);
}

TEST_F(EdgeBrowserTest, TheLoaderIsAskedOnTheUiThreadAndItsVariablesLastOnlyForTheCall) {
    loaderCalls.clear();
    // The folder and the arguments belong to this control's loader; the recording loader sees them
    // as the two environment variables. The entry points may be replaced after the control is
    // made, because they are used only when the environment is requested.
    MakeBrowser({"", {"data-folder/", "--lang=fr"}});
    Browser::UseEdgeLoaderEntryPoints(
        {&RecordingLoader, &Engine::Fake::GetBrowserVersionInProcess});
    browser->SetParent(host->Handle());
    EXPECT_TRUE(loaderCalls.empty()) << "the request waits for the UI loop's next turn";
    ASSERT_TRUE(Platform::UiThread::PumpUntil(
        [&] { return browser->BrowserControlState() == State::Created; }, 5s));
    // A second creation (a new window, a crashed browser) gets them again.
    browser->ReinitializeWebView();
    // State::Created was already reached by the first creation, so the number of controllers is
    // what shows that the second one got through.
    ASSERT_TRUE(
        Platform::UiThread::PumpUntil([&] { return engine.ControllersCreated() == 2; }, 5s));
    ASSERT_EQ(loaderCalls.size(), 2u);
    // Both calls must have seen the same values. Since the variables are gone between the calls,
    // the control has to set them anew for the second one.
    for (const LoaderCall& call : loaderCalls) {
        EXPECT_TRUE(call.onUiThread);
        EXPECT_EQ(call.userDataFolder, "data-folder/");
        EXPECT_EQ(call.arguments, "--lang=fr");
    }
    // The process's variables are back to unset, so that child processes or another control's
    // request do not pick up this control's folder and arguments.
    EXPECT_EQ(Platform::ReadEnvironmentVariable("WEBVIEW2_USER_DATA_FOLDER"), std::nullopt);
    EXPECT_EQ(Platform::ReadEnvironmentVariable("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"),
              std::nullopt);
}

TEST_F(EdgeBrowserTest, ARefusedLoaderCallLeavesNoVariableBehind) {
    MakeBrowser({"", {"data-folder/", "--lang=fr"}});
    // The loader call itself returns the error here, so no environment completion follows. The
    // variables must be withdrawn on this path as well, and the owner must still get exactly one
    // report, with the call's own error code.
    engine.environmentCallResult = E_ACCESSDENIED;
    browser->SetParent(host->Handle());
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !creationResults.empty(); }, 5s));
    EXPECT_THAT(creationResults, ElementsAre(E_ACCESSDENIED));
    EXPECT_EQ(Platform::ReadEnvironmentVariable("WEBVIEW2_USER_DATA_FOLDER"), std::nullopt);
}

TEST_F(EdgeBrowserTest, ASecondParentAssignmentDuringCreationStartsNothing) {
    // Holding the completion back keeps the control in the middle of its creation, so the second
    // SetParent() is certain to fall into that time.
    engine.holdEnvironmentCompletion = true;
    browser->SetParent(host->Handle());
    browser->SetParent(host->Handle());
    ASSERT_TRUE(Platform::UiThread::PumpUntil(
        [&] { return engine.CountCalls("CreateCoreWebView2Environment") > 0; }, 5s));
    // A second request would be posted to the loop like the first, so it is given time to run
    // before the calls are counted.
    Settle();
    EXPECT_EQ(engine.CountCalls("CreateCoreWebView2Environment"), 1u);
    // Releasing the one held completion must be enough to finish, and must lead to a single
    // controller.
    engine.CompleteEnvironmentCreation();
    ASSERT_TRUE(Platform::UiThread::PumpUntil(
        [&] { return browser->BrowserControlState() == State::Created; }, 5s));
    EXPECT_EQ(engine.ControllersCreated(), 1u);
}

TEST_F(EdgeBrowserTest, CreationHoldsTheFourInterfacesAndRegistersTheHandlersInOrder) {
    Create();
    EXPECT_THAT(creationResults, ElementsAre(S_OK));
    EXPECT_TRUE(browser->WebViewCreated());
    EXPECT_NE(browser->DefaultInterface(), nullptr);
    EXPECT_NE(browser->ControllerInterface(), nullptr);
    EXPECT_NE(browser->EnvironmentInterface(), nullptr);
    EXPECT_NE(browser->SettingsInterface(), nullptr);
    EXPECT_EQ(Controller().parentWindow, browser->Handle());

    std::vector<std::string> registrations;
    // The log also holds the other engine calls of the creation, so registrations are picked out
    // by "::add_". The search is case-sensitive: a method such as AddWebResourceRequestedFilter
    // does not match.
    for (const std::string& name : engine.CallNames()) {
        if (name.find("::add_") != std::string::npos) {
            registrations.push_back(name);
        }
    }
    EXPECT_THAT(
        registrations,
        ElementsAre(
            "ICoreWebView2::add_NavigationStarting", "ICoreWebView2::add_NavigationCompleted",
            "ICoreWebView2::add_SourceChanged", "ICoreWebView2::add_HistoryChanged",
            "ICoreWebView2::add_ContentLoading", "ICoreWebView2::add_DocumentTitleChanged",
            "ICoreWebView2::add_NewWindowRequested", "ICoreWebView2::add_FrameNavigationStarting",
            "ICoreWebView2::add_FrameNavigationCompleted",
            "ICoreWebView2::add_WebResourceRequested", "ICoreWebView2::add_ScriptDialogOpening",
            "ICoreWebView2::add_PermissionRequested", "ICoreWebView2::add_ProcessFailed",
            "ICoreWebView2::add_WebMessageReceived",
            "ICoreWebView2::add_ContainsFullScreenElementChanged",
            "ICoreWebView2::add_WindowCloseRequested", "ICoreWebView2_4::add_DownloadStarting",
            "ICoreWebView2Controller::add_ZoomFactorChanged",
            "ICoreWebView2Controller::add_MoveFocusRequested",
            "ICoreWebView2Controller::add_AcceleratorKeyPressed",
            "ICoreWebView2Controller::add_GotFocus", "ICoreWebView2Controller::add_LostFocus"));
    // The 22 names above split into 16 events of ICoreWebView2 and one of ICoreWebView2_4, which
    // the same web view object holds (17), and 5 of the controller. An event added to the control
    // changes the list and one of these counts.
    EXPECT_EQ(WebView().RegisteredHandlerCount(), 17u);
    EXPECT_EQ(Controller().RegisteredHandlerCount(), 5u);
}

TEST_F(EdgeBrowserTest, TheOwnersHandlerRunsBeforeRegistrationYetItsNavigationReachesTheHandlers) {
    // 99 is a value the count cannot have at that point, so the later check for 0 also proves that
    // the owner's handler ran.
    std::size_t registrationsSeenByOwner = 99;
    // This replaces the fixture's own completion handler, so creationResults stays empty in this
    // test. The filter and the navigation are requested while no event handler is registered with
    // the engine yet; the navigation's events must still come late enough to find them.
    browser->OnCreateWebViewCompleted = [&](Browser::TCustomEdgeBrowser& sender, HRESULT) {
        registrationsSeenByOwner = engine.CountCalls("ICoreWebView2::add_WebResourceRequested");
        sender.AddWebResourceRequestedFilter("*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
        sender.Navigate("file:///index.html");
    };
    std::vector<std::string> requests;
    std::vector<bool> completions;
    browser->OnWebResourceRequested = [&](auto&, Browser::TWebResourceRequestedEventArgs& args) {
        Engine::ComPtr<ICoreWebView2WebResourceRequest> request;
        // WebView2 hands out a string that the caller has to free, which is why it goes through
        // TakeEngineString() and is not read from the raw pointer.
        args.ArgsInterface()->get_Request(request.Put());
        LPWSTR uri = nullptr;
        request->get_Uri(&uri);
        requests.push_back(Engine::TakeEngineString(uri));
    };
    browser->OnNavigationCompleted = [&](auto&, bool success, Browser::TOleEnum) {
        completions.push_back(success);
    };
    Create();
    EXPECT_EQ(registrationsSeenByOwner, 0u);
    // Create() returns once the state is Created; the navigation started by the owner's handler
    // may still be under way, so its completion is waited for.
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !completions.empty(); }, 5s));
    EXPECT_THAT(requests, ElementsAre("file:///index.html"));
    EXPECT_THAT(completions, ElementsAre(true));
}

// One way in which the creation breaks off after the environment exists. The tests translate it
// into a setting of the fake engine before the control gets its parent.
struct CreationFailure {
    // Used as the ending of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* failingCall; // nullptr: the controller completion itself fails
};

class CreationFailureTest : public EdgeBrowserTest,
                            public testing::WithParamInterface<CreationFailure> {};

// The handler is the fixture's own. Exactly one report must arrive, carrying the code of the
// failing step itself, and nothing may be raised in addition: a failure is told either by the
// handler or by an exception.
TEST_P(CreationFailureTest, WithAHandlerReportsTheRecordedErrorWithoutRaising) {
    constexpr HRESULT failure = E_ACCESSDENIED;
    if (GetParam().failingCall != nullptr) {
        engine.FailCall(GetParam().failingCall, failure);
    } else {
        engine.controllerResult = failure;
    }
    browser->SetParent(host->Handle());
    ASSERT_TRUE(Platform::UiThread::PumpUntil(
        [&] { return browser->BrowserControlState() == State::Failed; }, 5s));
    Settle();
    EXPECT_THAT(creationResults, ElementsAre(failure)) << "the recorded error at that moment";
    EXPECT_FALSE(browser->WebViewCreated());
    EXPECT_TRUE(raised.empty());
}

TEST_P(CreationFailureTest, WithoutAHandlerRaisesEEdgeErrorOnTheUiThread) {
    constexpr HRESULT failure = E_ACCESSDENIED;
    if (GetParam().failingCall != nullptr) {
        engine.FailCall(GetParam().failingCall, failure);
    } else {
        engine.controllerResult = failure;
    }
    // With no owner to tell, the control raises EEdgeError instead. It is thrown from work running
    // in the UI loop, so it cannot be caught around SetParent(); it arrives through the thread's
    // exception handler in `raised`.
    browser->OnCreateWebViewCompleted = nullptr;
    browser->SetParent(host->Handle());
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !raised.empty(); }, 5s));
    EXPECT_EQ(browser->BrowserControlState(), State::Failed);
    EXPECT_EQ(raised[0].first, "Failed to create Edge browser control");
    EXPECT_EQ(raised[0].second, failure);
}

// The three steps follow the order of the creation: the controller's completion, fetching the web
// view from it, fetching the settings from the web view. With the two tests above this gives 3 x 2
// = 6 cases.
INSTANTIATE_TEST_SUITE_P(
    Steps, CreationFailureTest,
    testing::Values(CreationFailure{"ControllerCompletion", nullptr},
                    CreationFailure{"WebViewFetch", "ICoreWebView2Controller::get_CoreWebView2"},
                    CreationFailure{"SettingsFetch", "ICoreWebView2::get_Settings"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EdgeBrowserTest, AControlDestroyedDuringCreationIsLeftAlone) {
    engine.holdEnvironmentCompletion = true;
    browser->SetParent(host->Handle());
    ASSERT_TRUE(Platform::UiThread::PumpUntil(
        [&] { return engine.CountCalls("CreateCoreWebView2Environment") > 0; }, 5s));
    // The control dies while the engine still holds its completion handler. The completion
    // released next must notice this and stop there: asking for a controller would go on working
    // for an object that no longer exists.
    browser.reset();
    engine.CompleteEnvironmentCreation();
    Settle();
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Environment::CreateCoreWebView2Controller"), 0u);
    EXPECT_TRUE(creationResults.empty());
}

// --- Closing

TEST_F(EdgeBrowserTest, CloseWebViewUnregistersEverythingAndKeepsSettingsAndEnvironment) {
    Create();
    // Adds a DevTools subscription, which the control does not make by itself, so that closing
    // also has a token of this kind to remove.
    browser->SubscribeToCDPEvent("Network.requestWillBeSent");
    Engine::Fake::FakeWebView* webView = engine.WebView();
    Engine::Fake::FakeController* controller = engine.Controller();
    // The control lets go of both objects when it closes. These references keep them alive, so
    // that their handler counts and the closed flag can still be read afterwards.
    Engine::ComPtr<ICoreWebView2> keepWebView(webView);
    Engine::ComPtr<ICoreWebView2Controller> keepController(controller);
    // Drops the calls of the creation, so that the log read below holds only what closing does.
    engine.ClearCalls();

    browser->CloseWebView();
    EXPECT_FALSE(browser->WebViewCreated());
    // The state stays Created although the web view is gone. Code that needs to know whether there
    // is a web view must ask WebViewCreated() and not the state.
    EXPECT_EQ(browser->BrowserControlState(), State::Created);
    EXPECT_EQ(browser->DefaultInterface(), nullptr);
    EXPECT_EQ(browser->ControllerInterface(), nullptr);
    EXPECT_NE(browser->SettingsInterface(), nullptr);
    EXPECT_NE(browser->EnvironmentInterface(), nullptr);
    EXPECT_EQ(webView->RegisteredHandlerCount(), 0u);
    EXPECT_EQ(controller->RegisteredHandlerCount(), 0u);
    EXPECT_EQ(webView->DevToolsReceiver("Network.requestWillBeSent")->received.Count(), 0u);
    EXPECT_TRUE(browser->DevToolsProtocolEventReceivedTokens().empty());
    EXPECT_TRUE(controller->closed);

    std::vector<std::string> controllerCalls;
    for (const std::string& name : engine.CallNames()) {
        // rfind() with position 0 can match only at the start, so this is a prefix test. It keeps
        // the controller's calls, whose last one must be Close: the handlers are removed while the
        // controller is still open.
        if (name.rfind("ICoreWebView2Controller::", 0) == 0) {
            controllerCalls.push_back(name);
        }
    }
    EXPECT_THAT(controllerCalls,
                ElementsAre("ICoreWebView2Controller::remove_AcceleratorKeyPressed",
                            "ICoreWebView2Controller::remove_GotFocus",
                            "ICoreWebView2Controller::remove_LostFocus",
                            "ICoreWebView2Controller::remove_MoveFocusRequested",
                            "ICoreWebView2Controller::remove_ZoomFactorChanged",
                            "ICoreWebView2Controller::Close"));

    browser->CreateWebView();
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return browser->WebViewCreated(); }, 5s));
    // The environment interface was kept over the closing, yet a new creation asks the loader
    // again and does not reuse it.
    EXPECT_EQ(engine.EnvironmentsCreated(), 2u);
}

TEST_F(EdgeBrowserTest, CloseWebViewRemovesTheHandlersInTheirFixedOrder) {
    Create();
    // The two names are subscribed against their alphabetical order, so that removal by name can
    // be told from removal in order of subscription.
    browser->SubscribeToCDPEvent("Runtime.consoleAPICalled");
    browser->SubscribeToCDPEvent("Log.entryAdded");
    engine.ClearCalls();

    browser->CloseWebView();
    const std::string devTools = "ICoreWebView2DevToolsProtocolEventReceiver::";
    EXPECT_THAT(
        engine.CallNames(),
        ElementsAre(
            "ICoreWebView2::remove_NavigationStarting", "ICoreWebView2::remove_NavigationCompleted",
            "ICoreWebView2::remove_SourceChanged", "ICoreWebView2::remove_HistoryChanged",
            "ICoreWebView2::remove_ContentLoading", "ICoreWebView2::remove_DocumentTitleChanged",
            "ICoreWebView2::remove_NewWindowRequested",
            "ICoreWebView2::remove_FrameNavigationStarting",
            "ICoreWebView2::remove_FrameNavigationCompleted",
            "ICoreWebView2::remove_WebResourceRequested",
            "ICoreWebView2::remove_ScriptDialogOpening",
            "ICoreWebView2::remove_PermissionRequested", "ICoreWebView2::remove_ProcessFailed",
            "ICoreWebView2::remove_WebMessageReceived",
            "ICoreWebView2::remove_WindowCloseRequested",
            "ICoreWebView2::remove_ContainsFullScreenElementChanged",
            "ICoreWebView2_4::remove_DownloadStarting",
            devTools + "remove_DevToolsProtocolEventReceived",
            devTools + "remove_DevToolsProtocolEventReceived",
            "ICoreWebView2Controller::remove_AcceleratorKeyPressed",
            "ICoreWebView2Controller::remove_GotFocus", "ICoreWebView2Controller::remove_LostFocus",
            "ICoreWebView2Controller::remove_MoveFocusRequested",
            "ICoreWebView2Controller::remove_ZoomFactorChanged", "ICoreWebView2Controller::Close"));
    // The DevTools subscriptions go by event name.
    const std::vector<Engine::Fake::Call> calls = engine.Calls();
    // 17 removals on the web view, 2 on the DevTools receivers, then 5 on the controller and its
    // Close make 25. The DevTools calls therefore stand at indexes 17 and 18, which the next two
    // checks rely on.
    ASSERT_EQ(calls.size(), 25u);
    // The logged argument starts with the event's name and a colon; only this beginning is
    // compared. Log comes before Runtime although it was subscribed second.
    EXPECT_EQ(calls[17].argument.rfind("Log.entryAdded:", 0), 0u) << calls[17].argument;
    EXPECT_EQ(calls[18].argument.rfind("Runtime.consoleAPICalled:", 0), 0u) << calls[18].argument;

    // Neither a second close nor the destruction may reach the engine again: the tokens and
    // interfaces have to be forgotten when they are first given up.
    engine.ClearCalls();
    browser->CloseWebView();
    browser.reset();
    EXPECT_TRUE(engine.CallNames().empty()) << "each handler is removed once";
}

TEST_F(EdgeBrowserTest, ARegistrationTheEngineRefusedIsNeitherKeptNorRemoved) {
    // One refusal on each of the two objects, set before the creation, because that is when the
    // handlers are registered. The creation must still succeed, with 17 - 1 = 16 and 5 - 1 = 4
    // handlers.
    engine.FailCall("ICoreWebView2::add_WebMessageReceived", E_FAIL);
    engine.FailCall("ICoreWebView2Controller::add_GotFocus", E_FAIL);
    Create();
    EXPECT_EQ(WebView().RegisteredHandlerCount(), 16u);
    EXPECT_EQ(Controller().RegisteredHandlerCount(), 4u);

    engine.FailCall("ICoreWebView2DevToolsProtocolEventReceiver::add_DevToolsProtocolEventReceived",
                    E_ACCESSDENIED);
    // A refused subscription does not raise. It shows in LastErrorCode(), and no entry may stay in
    // the token map, since closing would take it for a live registration.
    browser->SubscribeToCDPEvent("Log.entryAdded");
    EXPECT_EQ(browser->LastErrorCode(), E_ACCESSDENIED);
    EXPECT_TRUE(browser->DevToolsProtocolEventReceivedTokens().empty());

    engine.ClearCalls();
    browser->CloseWebView();
    // A token that was never handed out must not be passed to a remove call. The last check of the
    // test shows that the accepted registrations were removed as usual, so the zeros do not come
    // from a close that did nothing.
    EXPECT_EQ(engine.CountCalls("ICoreWebView2::remove_WebMessageReceived"), 0u);
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::remove_GotFocus"), 0u);
    EXPECT_EQ(
        engine.CountCalls(
            "ICoreWebView2DevToolsProtocolEventReceiver::remove_DevToolsProtocolEventReceived"),
        0u);
    EXPECT_EQ(engine.CountCalls("ICoreWebView2::remove_NavigationStarting"), 1u);
}

TEST_F(EdgeBrowserTest, CloseBrowserProcessWithoutAWebViewOnlyCloses) {
    // Before any creation the call must be harmless and leave the state at None, so that the
    // creation that follows starts from the beginning.
    browser->CloseBrowserProcess();
    EXPECT_EQ(browser->BrowserControlState(), State::None);
    Create();
    browser->CloseBrowserProcess(); // process ID 0: nothing to end
    EXPECT_FALSE(browser->WebViewCreated());
    EXPECT_TRUE(engine.Controller()->closed);
}

// The web view names the ID of a real process (a child the test starts);
// both ways of closing the browser's process end it and close the control.
enum class ProcessEnd { CloseBrowserProcess, ReinitializeWithNewBrowser };

class BrowserProcessTest : public EdgeBrowserTest,
                           public testing::WithParamInterface<ProcessEnd> {};

TEST_P(BrowserProcessTest, EndsTheProcessTheWebViewNames) {
    // Outside Windows the leading "./" ties the child to the working directory and does not leave
    // a bare name to a search of the PATH.
    Testing::ChildProcess child(Platform::IsWindows ? std::string(VTL_IDLE_CHILD_FILE)
                                                    : std::string("./") + VTL_IDLE_CHILD_FILE);
    // Waiting 0 ms only asks for the present state. Without this check a child that failed at
    // start would make the later wait for its end succeed for the wrong reason.
    ASSERT_FALSE(child.WaitForEnd(0ms)) << "the child runs until it is ended";
    engine.browserProcessId = child.Id();
    Create();
    // Taken before the close, because after a reinitialization engine.Controller() names the
    // second controller.
    Engine::Fake::FakeController* first = engine.Controller();

    if (GetParam() == ProcessEnd::CloseBrowserProcess) {
        browser->CloseBrowserProcess();
    } else {
        browser->ReinitializeWebViewWithNewBrowser();
    }
    // The end of another process is seen only after some time, so it is waited for, up to 5 s.
    EXPECT_TRUE(child.WaitForEnd(5s));
    EXPECT_TRUE(first->closed);
    if (GetParam() == ProcessEnd::CloseBrowserProcess) {
        EXPECT_FALSE(browser->WebViewCreated());
        EXPECT_EQ(browser->DefaultInterface(), nullptr);
    } else {
        // This way goes on to a new creation, which runs through the UI loop; a second controller
        // shows that the first was not taken up again.
        ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return browser->WebViewCreated(); }, 5s));
        EXPECT_EQ(engine.ControllersCreated(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, BrowserProcessTest,
                         testing::Values(ProcessEnd::CloseBrowserProcess,
                                         ProcessEnd::ReinitializeWithNewBrowser),
                         [](const testing::TestParamInfo<ProcessEnd>& way) {
                             return way.param == ProcessEnd::CloseBrowserProcess
                                        ? "CloseBrowserProcess"
                                        : "ReinitializeWithNewBrowser";
                         });

TEST_F(EdgeBrowserTest, WindowRecreationCreatesTheBrowserAnew) {
    Create();
    browser->RecreateWnd();
    // Two waits, because the controller counter can reach 2 before the control has taken over the
    // new web view, and WebViewCreated() alone could still speak of the first one.
    ASSERT_TRUE(
        Platform::UiThread::PumpUntil([&] { return engine.ControllersCreated() == 2; }, 5s));
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return browser->WebViewCreated(); }, 5s));
    // A controller is bound to the window it was created for. The recreated control has a new
    // handle, and the browser must sit in that one.
    EXPECT_EQ(engine.Controller()->parentWindow, browser->Handle());
}

// --- Placement and visibility

struct Placement {
    int width;
    int height;
    // The browser's rectangle at a size ratio of 0.5, within the control's client area.
    RECT expected;
};

class PlacementTest : public EdgeBrowserTest, public testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, SizeRatioKeepsTheTopLeftCornerAndTruncates) {
    Create();
    browser->SetBounds(0, 0, GetParam().width, GetParam().height);
    // The ratio is changed after the size was set, so SetSizeRatio() must place the browser again
    // by itself, without waiting for the next resize.
    browser->SetSizeRatio(0.5);
    const RECT bounds = Controller().bounds;
    const RECT expected = GetParam().expected;
    EXPECT_EQ(bounds.left, expected.left);
    EXPECT_EQ(bounds.top, expected.top);
    EXPECT_EQ(bounds.right, expected.right);
    EXPECT_EQ(bounds.bottom, expected.bottom);
}

// 800 x 600 halves evenly to 400 x 300. 801 x 601 gives 400.5 x 300.5, and the fractions are cut
// off, so it ends at the same 400 x 300; rounding up would give 401 x 301.
INSTANTIATE_TEST_SUITE_P(ClientAreas, PlacementTest,
                         testing::Values(Placement{800, 600, {0, 0, 400, 300}},
                                         Placement{801, 601, {0, 0, 400, 300}}));

TEST_F(EdgeBrowserTest, EveryCreationResetsTheSizeRatio) {
    // The ratio set before the creation does not last: the creation puts it back to 1.0. The
    // browser then fills the whole 640 x 480, where 0.25 would have given 160 x 120.
    browser->SetSizeRatio(0.25);
    Create();
    EXPECT_EQ(browser->SizeRatio(), 1.0);
    browser->SetBounds(0, 0, 640, 480);
    EXPECT_EQ(Controller().bounds.right, 640);
    EXPECT_EQ(Controller().bounds.bottom, 480);
}

TEST_F(EdgeBrowserTest, MinimisingHidesTheBrowserAndRestoringShowsItUnlessTheControlIsHidden) {
    Create();
    browser->TopLevelMinimized(true);
    EXPECT_EQ(Controller().isVisible, FALSE);
    browser->TopLevelMinimized(false);
    EXPECT_EQ(Controller().isVisible, TRUE);
    // Restoring the window must bring back the control's own visibility and not simply TRUE. Here
    // the control was hidden before the window was minimised, so the browser stays hidden
    // throughout.
    browser->SetVisible(false);
    browser->TopLevelMinimized(true);
    browser->TopLevelMinimized(false);
    EXPECT_EQ(Controller().isVisible, FALSE) << "a hidden control keeps its browser hidden";
}

TEST_F(EdgeBrowserTest, MinimiseAndRestoreOfTheRealTopLevelWindowReachTheBrowser) {
    host->Show();
    Create();
    // The effect is checked right after the command, without pumping the loop: on this path the
    // browser is told before SendSystemCommand() returns.
    host->SendSystemCommand(Platform::SystemCommand::Minimize);
    EXPECT_EQ(Controller().isVisible, FALSE);
    host->SendSystemCommand(Platform::SystemCommand::Restore);
    EXPECT_EQ(Controller().isVisible, TRUE);
    // Maximising is a system command too, but the window stays visible, so the browser's
    // visibility is not to be touched, not even with the same value.
    engine.ClearCalls();
    host->SendSystemCommand(Platform::SystemCommand::Maximize);
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::put_IsVisible"), 0u);
}

TEST_F(EdgeBrowserTest, TheBrowserFollowsItsWindowMinimizedByTheProgramItself) {
    host->Show();
    Create();
    // As a page's setState does: no system command is sent.
    host->ShowMinimized(true);
    // No system command announces this change, so the control learns of it through the UI loop and
    // the check has to wait, unlike the one in the test before.
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return Controller().isVisible == FALSE; }, 3s))
        << "a minimized window would keep its page running as if shown";
    host->ShowMinimized(false);
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return Controller().isVisible == TRUE; }, 3s))
        << "a restored window would stay blank";
}

TEST_F(EdgeBrowserTest, HidingTheControlHidesTheBrowser) {
    Create();
    browser->SetVisible(false);
    // Pending work of the window system is done first, so that the check does not depend on
    // whether the visibility change takes effect at once or through a message.
    Platform::UiThread::ProcessPending();
    EXPECT_EQ(Controller().isVisible, FALSE);
    browser->SetVisible(true);
    Platform::UiThread::ProcessPending();
    EXPECT_EQ(Controller().isVisible, TRUE);
}

// --- Navigation and operations

TEST_F(EdgeBrowserTest, TheFakeEngineSkipsAHandlerRemovedWhileItsEventIsRaised) {
    Create();
    // This checks the fake engine itself, since tests of the control's behaviour while an event is
    // raised are worth only as much as the fake. Two raises give "first" twice and nothing else:
    // the handler removed during the first raise is not run in that raise or the next.
    Testing::RemovalDuringRaise handlers(&WebView());
    WebView().RaiseNavigationStarting("file:///index.html");
    WebView().RaiseNavigationStarting("file:///page2.html");
    EXPECT_THAT(handlers.calls, ElementsAre("first", "first"));
}

TEST_F(EdgeBrowserTest, NavigateBeforeCreationRemembersOnlyARealAddress) {
    // Spaces, tabs and line ends count as blank as well as the empty string. None of them is
    // remembered, so the creation would have nothing to navigate to.
    for (const char* blank : {"   ", "\t\r\n ", ""}) {
        EXPECT_FALSE(browser->Navigate(blank));
        EXPECT_EQ(browser->LastURL(), "") << "'" << blank << "'";
    }
    // The result is false here too, though the address is kept: it tells whether a navigation was
    // started now, not whether the address was accepted for later.
    EXPECT_FALSE(browser->Navigate(" file:///start.html"));
    EXPECT_EQ(browser->LastURL(), " file:///start.html") << "kept untrimmed";

    Create();
    std::vector<std::string> navigations;
    // The creation must have started the remembered navigation by itself, once, and with the
    // leading space still in place.
    for (const auto& call : engine.Calls()) {
        if (call.method == "ICoreWebView2::Navigate") {
            navigations.push_back(call.argument);
        }
    }
    EXPECT_THAT(navigations, ElementsAre(" file:///start.html"));

    EXPECT_TRUE(browser->Navigate("file:///other.html"));
    // LastURL() holds the address remembered for the creation. A navigation on a live web view
    // goes straight to the engine and leaves it as it was.
    EXPECT_EQ(browser->LastURL(), " file:///start.html");
    engine.FailCall("ICoreWebView2::Navigate", E_INVALIDARG);
    EXPECT_FALSE(browser->Navigate("nonsense"));
    EXPECT_EQ(browser->LastErrorCode(), E_INVALIDARG);
}

TEST_F(EdgeBrowserTest, OperationsWithoutAWebViewDoNothing) {
    // Would show a completion reported for a script that was never run. It is read only after the
    // loop has had time to deliver one.
    bool scriptCompleted = false;
    browser->OnExecuteScript = [&](auto&, HRESULT, const std::string&) { scriptCompleted = true; };
    browser->ExecuteScript("1 + 1");
    browser->GoBack();
    browser->GoForward();
    browser->Refresh();
    browser->Stop();
    browser->SubscribeToCDPEvent("Page.loadEventFired");
    EXPECT_FALSE(browser->NavigateToString("<p>hi</p>"));
    Settle();
    EXPECT_FALSE(scriptCompleted);
    // The log is empty altogether, so these calls neither reach a web view nor start a creation on
    // their own; the control still has no parent.
    EXPECT_TRUE(engine.Calls().empty());
}

TEST_F(EdgeBrowserTest, ExecuteScriptReportsItsCompletionOnTheUiThread) {
    Create();
    WebView().executeScriptResultJson = "{\"answer\":42}";
    std::vector<std::string> results;
    browser->OnExecuteScript = [&](auto&, HRESULT result, const std::string& json) {
        EXPECT_EQ(result, S_OK);
        EXPECT_TRUE(Platform::UiThread::IsCurrent());
        results.push_back(json);
    };
    browser->ExecuteScript("({answer: 42})");
    // The script's result comes through the UI loop, even from the fake engine in the same
    // process, so code after ExecuteScript() cannot count on it yet.
    EXPECT_TRUE(results.empty()) << "the call returns before the script ran";
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !results.empty(); }, 5s));
    EXPECT_THAT(results, ElementsAre("{\"answer\":42}"));
    EXPECT_THAT(WebView().executedScripts, ElementsAre("({answer: 42})"));
}

TEST_F(EdgeBrowserTest, DevToolsSubscriptionKeepsOneLiveTokenPerName) {
    Create();
    std::vector<std::string> received;
    browser->OnDevToolsProtocolEventReceived = [&](auto&, const std::string& name,
                                                   const std::string& json) {
        received.push_back(name + " " + json);
    };
    browser->SubscribeToCDPEvent("Network.requestWillBeSent");
    // The second subscription to the same name must not leave two handlers behind. With two, the
    // event raised below would be reported twice, and only one of the tokens would be in the map
    // to be removed later.
    browser->SubscribeToCDPEvent("Network.requestWillBeSent");
    auto* receiver = WebView().DevToolsReceiver("Network.requestWillBeSent");
    EXPECT_EQ(receiver->received.Count(), 1u);
    ASSERT_EQ(browser->DevToolsProtocolEventReceivedTokens().size(), 1u);
    // One entry in the map is not enough, since it could be the token of a registration that was
    // already removed. The receiver itself must still know the token that the control keeps.
    EXPECT_TRUE(
        receiver->received.Has(browser->DevToolsProtocolEventReceivedTokens().begin()->second));

    WebView().RaiseDevToolsProtocolEvent("Network.requestWillBeSent", "{\"requestId\":\"1\"}");
    EXPECT_THAT(received, ElementsAre("Network.requestWillBeSent {\"requestId\":\"1\"}"));

    browser->CloseWebView();
    EXPECT_EQ(receiver->received.Count(), 0u);
    EXPECT_TRUE(browser->DevToolsProtocolEventReceivedTokens().empty());
}

TEST_F(EdgeBrowserTest, FrameNavigationsAreReportedAndUnregisteredWithTheirOwnTokens) {
    Create();
    std::vector<std::string> events;
    browser->OnFrameNavigationStarting = [&](auto&, Browser::TNavigationStartingEventArgs& args) {
        LPWSTR uri = nullptr;
        args.ArgsInterface()->get_Uri(&uri);
        events.push_back("starting " + Engine::TakeEngineString(uri));
    };
    browser->OnFrameNavigationCompleted = [&](auto&, bool success, Browser::TOleEnum status) {
        events.push_back("completed " + std::to_string(success) + " " + std::to_string(status));
    };
    // Assigned only to catch a mix-up: a frame's navigation reported as a top-level one would add
    // a third entry to `events`.
    browser->OnNavigationStarting = [&](auto&, auto&) { events.push_back("top-level starting"); };
    WebView().RaiseFrameNavigationStarting("file:///frame.html");
    // std::to_string() turns the bool into 0 or 1, so false with status 7 becomes "completed 0 7".
    WebView().RaiseFrameNavigationCompleted(false, 7);
    EXPECT_THAT(events, ElementsAre("starting file:///frame.html", "completed 0 7"));

    auto* webView = engine.WebView();
    Engine::ComPtr<ICoreWebView2> keep(webView);
    browser->CloseWebView();
    // Removing with the token of another event would leave a handler in one of these two lists, so
    // the lists are checked one by one and not only as a total.
    EXPECT_EQ(webView->frameNavigationStarting.Count(), 0u);
    EXPECT_EQ(webView->frameNavigationCompleted.Count(), 0u);
}

// An event without a handler reads nothing from its arguments; with one,
// it does.
struct UnhandledEvent {
    const char* name;
    // The engine call that fetches the event's value, counted by this name in the fake's log.
    const char* argumentRead;
    // Assigns a handler of the event's own signature. The control's handler types differ, so each
    // row brings its own function.
    std::function<void(Browser::TCustomEdgeBrowser&)> assignHandler;
    std::function<void(Engine::Fake::FakeWebView&)> raise;
};

class UnhandledEventTest : public EdgeBrowserTest,
                           public testing::WithParamInterface<UnhandledEvent> {};

// The event is raised twice, first without and then with a handler. The log is not cleared in
// between, so the final count of 1 covers both raises: 0 reads for the first and one for the
// second.
TEST_P(UnhandledEventTest, ReadsArgumentsOnlyForAnAssignedHandler) {
    Create();
    engine.ClearCalls();
    GetParam().raise(WebView());
    EXPECT_EQ(engine.CountCalls(GetParam().argumentRead), 0u);
    GetParam().assignHandler(*browser);
    GetParam().raise(WebView());
    EXPECT_EQ(engine.CountCalls(GetParam().argumentRead), 1u);
}

// The generic lambdas take their parameter types from the std::function members of UnhandledEvent.
// In most rows the control reads the value and passes it to the handler as a plain argument.
INSTANTIATE_TEST_SUITE_P(
    Events, UnhandledEventTest,
    testing::Values(
        UnhandledEvent{
            "NavigationCompleted", "ICoreWebView2NavigationCompletedEventArgs::get_IsSuccess",
            [](auto& b) { b.OnNavigationCompleted = [](auto&, bool, Browser::TOleEnum) {}; },
            [](auto& w) { w.RaiseNavigationCompleted(true, 0); }},
        UnhandledEvent{"SourceChanged", "ICoreWebView2SourceChangedEventArgs::get_IsNewDocument",
                       [](auto& b) { b.OnSourceChanged = [](auto&, bool) {}; },
                       [](auto& w) { w.RaiseSourceChanged(true); }},
        UnhandledEvent{"ContentLoading", "ICoreWebView2ContentLoadingEventArgs::get_IsErrorPage",
                       [](auto& b) { b.OnContentLoading = [](auto&, bool, std::uint64_t) {}; },
                       [](auto& w) { w.RaiseContentLoading(false, 3); }},
        UnhandledEvent{"ProcessFailed",
                       "ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind",
                       [](auto& b) { b.OnProcessFailed = [](auto&, Browser::TOleEnum) {}; },
                       [](auto& w) { w.RaiseProcessFailed(1); }},
        UnhandledEvent{"DocumentTitleChanged", "ICoreWebView2::get_DocumentTitle",
                       [](auto& b) { b.OnDocumentTitleChanged = [](auto&, const std::string&) {}; },
                       [](auto& w) { w.RaiseDocumentTitleChanged("Title"); }},
        UnhandledEvent{"ContainsFullScreenElementChanged",
                       "ICoreWebView2::get_ContainsFullScreenElement",
                       [](auto& b) { b.OnContainsFullScreenElementChanged = [](auto&, bool) {}; },
                       [](auto& w) { w.RaiseContainsFullScreenElementChanged(true); }},
        UnhandledEvent{
            "WebMessageReceived", "ICoreWebView2WebMessageReceivedEventArgs::get_WebMessageAsJson",
            [](auto& b) {
                // Here the control passes the arguments object on and the handler does the
                // reading. The count therefore shows that the handler was called once, with
                // arguments that lead to the engine's own.
                b.OnWebMessageReceived = [](auto&, Browser::TWebMessageReceivedEventArgs& args) {
                    LPWSTR json = nullptr;
                    args.ArgsInterface()->get_WebMessageAsJson(&json);
                    // The text itself is of no interest; the call is there to take over the string
                    // that the getter handed out.
                    Engine::TakeEngineString(json);
                };
            },
            [](auto& w) { w.RaiseWebMessageReceived("file:///index.html", "{}"); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EdgeBrowserTest, EventValuesReachTheHandlers) {
    Create();
    std::vector<std::string> seen;
    browser->OnDocumentTitleChanged = [&](auto&, const std::string& title) {
        seen.push_back("title " + title);
    };
    browser->OnContainsFullScreenElementChanged = [&](auto&, bool full) {
        seen.push_back("full " + std::to_string(full));
    };
    browser->OnZoomFactorChanged = [&](auto&, double zoom) {
        // std::to_string() writes a double with six decimals, which is why the expected entry for
        // 1.5 is "zoom 1.500000".
        seen.push_back("zoom " + std::to_string(zoom));
    };
    browser->OnWindowCloseRequested = [&](auto&) { seen.push_back("close"); };
    browser->OnHistoryChanged = [&](auto&) { seen.push_back("history"); };
    browser->OnPermissionRequested = [&](auto&, Browser::TPermissionRequestedEventArgs& args) {
        args.ArgsInterface()->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    };
    browser->OnNewWindowRequested = [&](auto&, Browser::TNewWindowRequestedEventArgs& args) {
        args.ArgsInterface()->put_Handled(TRUE);
    };
    WebView().RaiseDocumentTitleChanged("Ünïcode");
    WebView().RaiseContainsFullScreenElementChanged(true);
    // The raise carries no zoom value. The control reads it from the controller when the event
    // arrives, so the field has to be set first.
    Controller().zoomFactor = 1.5;
    Controller().RaiseZoomFactorChanged();
    WebView().RaiseWindowCloseRequested();
    WebView().RaiseHistoryChanged();
    EXPECT_THAT(seen, ElementsAre("title Ünïcode", "full 1", "zoom 1.500000", "close", "history"));
    // The raise functions return the arguments object after the handlers have run, so the answer a
    // handler wrote into it can be checked as the engine would read it.
    EXPECT_EQ(
        WebView().RaisePermissionRequested("file:///", COREWEBVIEW2_PERMISSION_KIND_CAMERA)->state,
        COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    EXPECT_EQ(WebView().RaiseNewWindowRequested("file:///page2.html")->handled, TRUE);

    // From here on the read behind the event fails. The event must then be dropped, since the
    // handler could not tell a made-up false from the real value.
    engine.FailCall("ICoreWebView2::get_ContainsFullScreenElement", E_FAIL);
    seen.clear();
    WebView().RaiseContainsFullScreenElementChanged(false);
    EXPECT_TRUE(seen.empty()) << "not raised when the read fails";
}

TEST_F(EdgeBrowserTest, AnExceptionInAHandlerLeavesTheControlWorking) {
    Create();
    // The exception must not travel through the engine's event call. The control hands it to the
    // UI thread's exception handler before the raise returns, so `raised` is filled without any
    // pumping.
    browser->OnWebMessageReceived = [](auto&, auto&) {
        throw std::runtime_error("handler failed");
    };
    WebView().RaiseWebMessageReceived("file:///index.html", "{}");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, "handler failed");
    EXPECT_TRUE(browser->Navigate("file:///next.html"));
}

// --- Properties

TEST_F(EdgeBrowserTest, PropertiesBeforeCreationAreEmptyAndSettingsRaise) {
    EXPECT_EQ(browser->DocumentTitle(), "");
    EXPECT_EQ(browser->LocationURL(), "");
    EXPECT_FALSE(browser->CanGoBack());
    EXPECT_FALSE(browser->CanGoForward());
    EXPECT_FALSE(browser->ContainsFullScreenElement());
    EXPECT_EQ(browser->ZoomFactor(), 0.0);
    // Without a web view the zoom factor is dropped and not kept for later, unlike an address
    // given to Navigate().
    browser->SetZoomFactor(2.0);
    EXPECT_EQ(browser->ZoomFactor(), 0.0);
    EXPECT_EQ(browser->BrowserProcessID(), 0u);
    EXPECT_FALSE(browser->WebViewCreated());
    // EXPECT_THROW would check only the type; the message and the code need the caught object.
    // FAIL() covers the case that nothing is thrown.
    try {
        (void)browser->ScriptEnabled();
        FAIL() << "ScriptEnabled did not raise";
    } catch (const EEdgeError& error) {
        EXPECT_STREQ(error.what(), "WebView2 not instantiated");
        EXPECT_EQ(error.ErrorCode(), E_FAIL);
    }
    EXPECT_THROW(browser->SetScriptEnabled(true), EEdgeError);
    // The version does not need a web view: before a creation it comes from the loader's second
    // entry point, which SetUp() pointed at the fake engine.
    EXPECT_EQ(browser->BrowserVersionInfo(), engine.browserVersion)
        << "from the loader without a web view";
}

// Ties one property of the control to one setting of the engine, from both sides, so that a single
// test can check all of them.
struct Setting {
    // The engine's name without "get_" or "put_". The failing calls are built from it, for example
    // "ICoreWebView2Settings::get_IsScriptEnabled", and it is the test's name as well.
    const char* name;
    bool (Browser::TCustomEdgeBrowser::*read)();
    void (Browser::TCustomEdgeBrowser::*write)(bool);
    // The value on the engine's side. Reading it directly shows that the right setting was
    // changed, which the control's own getter could not prove.
    BOOL Engine::Fake::FakeSettings::*field;
};

class SettingTest : public EdgeBrowserTest, public testing::WithParamInterface<Setting> {};

TEST_P(SettingTest, MapsOneToOneOntoTheEngineSetting) {
    const Setting& setting = GetParam();
    // Before the creation there is no settings object, so reading and writing both raise; neither
    // gives a default or remembers the value.
    EXPECT_THROW((browser.get()->*setting.read)(), EEdgeError);
    EXPECT_THROW((browser.get()->*setting.write)(false), EEdgeError);
    Create();
    auto& settings = *WebView().settings.Get();
    (browser.get()->*setting.write)(false);
    // Both values are written and read back, so a property that is stuck at one value or inverted
    // on the way cannot pass.
    EXPECT_EQ(settings.*setting.field, FALSE);
    EXPECT_FALSE((browser.get()->*setting.read)());
    (browser.get()->*setting.write)(true);
    EXPECT_EQ(settings.*setting.field, TRUE);
    EXPECT_TRUE((browser.get()->*setting.read)());

    engine.FailCall(std::string("ICoreWebView2Settings::get_") + setting.name, E_ACCESSDENIED);
    try {
        (void)(browser.get()->*setting.read)();
        FAIL() << "a failed read did not raise";
    } catch (const EEdgeError& error) {
        // The engine's E_ACCESSDENIED does not come through: a failed read raises with E_FAIL. A
        // caller cannot learn the cause from this exception's code.
        EXPECT_EQ(error.ErrorCode(), E_FAIL);
    }
    engine.FailCall(std::string("ICoreWebView2Settings::put_") + setting.name, E_ACCESSDENIED);
    // A failed write, by contrast, does not raise. It only leaves the engine's own code in
    // LastErrorCode(), so a caller who cares has to look there.
    EXPECT_NO_THROW((browser.get()->*setting.write)(false));
    EXPECT_EQ(browser->LastErrorCode(), E_ACCESSDENIED);
}

using Browser = Browser::TCustomEdgeBrowser;
using Settings = Engine::Fake::FakeSettings;
// A row whose accessor and field do not belong together fails at the field checks, so a mistake in
// copying a row shows.
INSTANTIATE_TEST_SUITE_P(
    EightSettings, SettingTest,
    testing::Values(Setting{"IsBuiltInErrorPageEnabled", &Browser::BuiltInErrorPageEnabled,
                            &Browser::SetBuiltInErrorPageEnabled,
                            &Settings::isBuiltInErrorPageEnabled},
                    Setting{"AreDefaultContextMenusEnabled", &Browser::DefaultContextMenusEnabled,
                            &Browser::SetDefaultContextMenusEnabled,
                            &Settings::areDefaultContextMenusEnabled},
                    Setting{"AreDefaultScriptDialogsEnabled", &Browser::DefaultScriptDialogsEnabled,
                            &Browser::SetDefaultScriptDialogsEnabled,
                            &Settings::areDefaultScriptDialogsEnabled},
                    Setting{"AreDevToolsEnabled", &Browser::DevToolsEnabled,
                            &Browser::SetDevToolsEnabled, &Settings::areDevToolsEnabled},
                    Setting{"IsScriptEnabled", &Browser::ScriptEnabled, &Browser::SetScriptEnabled,
                            &Settings::isScriptEnabled},
                    Setting{"IsStatusBarEnabled", &Browser::StatusBarEnabled,
                            &Browser::SetStatusBarEnabled, &Settings::isStatusBarEnabled},
                    Setting{"IsWebMessageEnabled", &Browser::WebMessageEnabled,
                            &Browser::SetWebMessageEnabled, &Settings::isWebMessageEnabled},
                    Setting{"IsZoomControlEnabled", &Browser::ZoomControlEnabled,
                            &Browser::SetZoomControlEnabled, &Settings::isZoomControlEnabled}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PageAddresses, TranslateOnlyTheApplicationsPagesBothWays) {
    // The aliases above make `Browser` the name of the control's class for the rest of this file.
    // The namespace has to be written out as Vantrel::Browser from here on.
    const Vantrel::Browser::TPageAddresses windows(Vantrel::Browser::WindowsPageOrigin);
    struct Case {
        const char* runtime;
        const char* engine;
    };
    for (const Case& c : {
             Case{"file:///index.html", "https://app.vantrel.invalid/index.html"},
             Case{"file:///C:/Apps/my%20page.html?v=1#top",
                  "https://app.vantrel.invalid/C:/Apps/my%20page.html?v=1#top"},
             Case{"file:///", "https://app.vantrel.invalid/"},
         }) {
        EXPECT_EQ(windows.ToEngine(c.runtime), c.engine);
        EXPECT_EQ(windows.FromEngine(c.engine), c.runtime);
    }
    // The beginning is compared without regard to case in both directions, and the answer uses the
    // usual lower-case form. An origin without a closing slash stands for the root page.
    EXPECT_EQ(windows.ToEngine("FILE:///x.js"), "https://app.vantrel.invalid/x.js");
    EXPECT_EQ(windows.FromEngine("HTTPS://APP.VANTREL.INVALID/x.js"), "file:///x.js");
    EXPECT_EQ(windows.FromEngine("https://app.vantrel.invalid"), "file:///");
    // Everything else crosses as it is, a look-alike host included.
    for (const char* other :
         {"https://example.com/", "file://server/share/x.html", "about:blank", "",
          "https://app.vantrel.invalid.example.com/x", "https://app.vantrel.invalidx/"}) {
        // A file address that names a server is not one of the application's pages. The origin
        // counts only when a slash or the end follows it, which is what tells the longer host
        // names in this list from it.
        EXPECT_EQ(windows.ToEngine(other), other);
        EXPECT_EQ(windows.FromEngine(other), other);
    }
    // Without an origin nothing is translated. The last check shows that the object made for the
    // target translates on Windows and nowhere else.
    EXPECT_EQ(Vantrel::Browser::TPageAddresses().ToEngine("file:///index.html"),
              "file:///index.html");
    EXPECT_EQ(Vantrel::Browser::TPageAddresses::ForTarget().Translates(), Platform::IsWindows);
}

TEST_F(EdgeBrowserTest, WithAPageOriginTheEngineSeesItAndTheHandlersSeeFileAddresses) {
    const std::string origin(Vantrel::Browser::WindowsPageOrigin);
    browser->SetPageAddresses(Vantrel::Browser::TPageAddresses(origin));
    // Otherwise Navigate() would make the fake engine raise events of its own, and these would add
    // entries to `seen` between the ones the test raises by hand.
    engine.autoNavigate = false;
    Create();
    std::vector<std::string> seen;
    // The getter is passed as a member pointer because the address is called Uri in some arguments
    // and Source in the web message's. The string goes through TakeEngineString(), which takes it
    // over.
    const auto uriOf = [](auto* args, auto getter) {
        LPWSTR uri = nullptr;
        (args->*getter)(&uri);
        return Engine::TakeEngineString(uri);
    };
    browser->OnNavigationStarting = [&](auto&,
                                        Vantrel::Browser::TNavigationStartingEventArgs& args) {
        using Args = ICoreWebView2NavigationStartingEventArgs;
        seen.push_back("navigation " + uriOf(args.ArgsInterface(), &Args::get_Uri));
        // The handlers also write their answers. The control has to carry them through to the
        // engine's own arguments while it shows the handler a translated address; the checks on
        // the raise results further down prove this.
        args.ArgsInterface()->put_Cancel(TRUE);
    };
    browser->OnNewWindowRequested = [&](auto&,
                                        Vantrel::Browser::TNewWindowRequestedEventArgs& args) {
        using Args = ICoreWebView2NewWindowRequestedEventArgs;
        seen.push_back("window " + uriOf(args.ArgsInterface(), &Args::get_Uri));
        args.ArgsInterface()->put_Handled(TRUE);
    };
    browser->OnPermissionRequested = [&](auto&,
                                         Vantrel::Browser::TPermissionRequestedEventArgs& args) {
        using Args = ICoreWebView2PermissionRequestedEventArgs;
        seen.push_back("permission " + uriOf(args.ArgsInterface(), &Args::get_Uri));
        args.ArgsInterface()->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
    };
    browser->OnWebMessageReceived = [&](auto&,
                                        Vantrel::Browser::TWebMessageReceivedEventArgs& args) {
        using Args = ICoreWebView2WebMessageReceivedEventArgs;
        seen.push_back("message " + uriOf(args.ArgsInterface(), &Args::get_Source));
    };
    browser->OnWebResourceRequested = [&](auto&,
                                          Vantrel::Browser::TWebResourceRequestedEventArgs& args) {
        Engine::ComPtr<ICoreWebView2WebResourceRequest> request;
        ASSERT_EQ(args.ArgsInterface()->get_Request(request.Put()), S_OK);
        seen.push_back("request " +
                       uriOf(request.Get(), &ICoreWebView2WebResourceRequest::get_Uri));
        // Translation works in the writing direction as well. The handler sets a file address, and
        // the engine's request must end up with the origin in front of "/moved.json".
        request->put_Uri(Engine::ToWide("file:///moved.json").c_str());
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT context{};
        args.ArgsInterface()->get_ResourceContext(&context);
        seen.push_back("context " + std::to_string(context));
    };

    EXPECT_TRUE(browser->Navigate("file:///index.html"));
    EXPECT_EQ(engine.Calls().back().argument, origin + "/index.html");
    browser->AddWebResourceRequestedFilter("file:///*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    EXPECT_EQ(WebView().resourceFilters.back().first, origin + "/*");
    WebView().source = origin + "/index.html";
    EXPECT_EQ(browser->LocationURL(), "file:///index.html");

    EXPECT_TRUE(WebView().RaiseNavigationStarting(origin + "/next.html")->cancel);
    EXPECT_TRUE(WebView().RaiseNewWindowRequested(origin + "/page2.html")->handled);
    EXPECT_EQ(WebView()
                  .RaisePermissionRequested(origin + "/", COREWEBVIEW2_PERMISSION_KIND_CAMERA)
                  ->state,
              COREWEBVIEW2_PERMISSION_STATE_DENY);
    WebView().RaiseWebMessageReceived(origin + "/index.html", "{}");
    const auto request = WebView().RaiseWebResourceRequested(
        origin + "/data.json", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH);
    EXPECT_EQ(request->request->uri, origin + "/moved.json");
    // A page of the web keeps its address.
    WebView().RaiseWebMessageReceived("https://example.com/", "{}");
    EXPECT_THAT(seen,
                ElementsAre("navigation file:///next.html", "window file:///page2.html",
                            "permission file:///", "message file:///index.html",
                            "request file:///data.json",
                            "context " + std::to_string(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH),
                            "message https://example.com/"));
}

TEST_F(EdgeBrowserTest, LocationUrlHidesAboutBlankInAnyCase) {
    Create();
    for (const char* blank : {"about:blank", "ABOUT:BLANK", "About:Blank"}) {
        // The engine's way of saying that nothing is loaded is given to the owner as an empty
        // address, however it is written.
        WebView().source = blank;
        EXPECT_EQ(browser->LocationURL(), "") << blank;
    }
    WebView().source = "file:///index.html";
    EXPECT_EQ(browser->LocationURL(), "file:///index.html");
    engine.FailCall("ICoreWebView2::get_Source", E_FAIL);
    EXPECT_EQ(browser->LocationURL(), "");
}

TEST_F(EdgeBrowserTest, PropertiesAfterCreationReadTheEngine) {
    Create();
    WebView().canGoBack = TRUE;
    WebView().documentTitle = "Hello";
    // Set after the creation and still seen below, so the process ID is asked of the engine at
    // each call and not remembered by the control.
    engine.browserProcessId = 4242;
    EXPECT_TRUE(browser->CanGoBack());
    EXPECT_FALSE(browser->CanGoForward());
    EXPECT_EQ(browser->DocumentTitle(), "Hello");
    EXPECT_EQ(browser->BrowserProcessID(), 4242u);
    // Back to 0, the value with which there is no process to end. An invented ID could belong to a
    // real process.
    engine.browserProcessId = 0;
    browser->SetZoomFactor(1.25);
    EXPECT_EQ(browser->ZoomFactor(), 1.25);
    EXPECT_EQ(browser->BrowserVersionInfo(), engine.browserVersion);
    // With a web view the version comes from the environment. When that read fails the answer is
    // empty; falling back to the loader would have given the same version as before.
    engine.FailCall("ICoreWebView2Environment::get_BrowserVersionString", E_FAIL);
    EXPECT_EQ(browser->BrowserVersionInfo(), "");
    engine.FailCall("ICoreWebView2::get_CanGoBack", E_FAIL);
    // canGoBack is still TRUE in the fake, so the false comes from the failed read.
    EXPECT_FALSE(browser->CanGoBack());
}

// --- Focus and keys

TEST_F(EdgeBrowserTest, FocusEventsOfTheBrowserRaiseEnterAndExitWithoutPushingFocusBack) {
    Create();
    std::vector<std::string> focus;
    browser->OnEnter = [&](auto&) { focus.push_back("enter"); };
    browser->OnExit = [&](auto&) { focus.push_back("exit"); };
    engine.ClearCalls();
    Controller().RaiseGotFocus();
    // The browser has the focus already when it reports this. Answering with MoveFocus would push
    // the focus in again and could start the round anew, so the control only raises OnEnter.
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::MoveFocus"), 0u);
    Controller().RaiseLostFocus();
    EXPECT_THAT(focus, ElementsAre("enter", "exit"));

    // Here the control is the one that gets the focus, and it has to hand it on into the browser.
    // Otherwise keys would stay with the control's window and not reach the page.
    browser->DoEnter();
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::MoveFocus"), 1u);
    EXPECT_EQ(engine.Calls().back().argument, "0") << "reason Programmatic";
}

// Focus moved between real windows: the system's focus messages reach the
// control, and the browser's tab-order requests move the system focus.
TEST_F(EdgeBrowserTest, TabOrderMovesGoThroughTheRealWindows) {
    host->Show();
    Create();
    browser->SetBounds(0, 0, 400, 300);
    auto neighbour = Platform::ControlWindow::Create(host->Handle(), {});
    // Placed to the right of the browser, which ends at 400, so that the two controls do not
    // overlap. They are the host's only ones, so a step in either direction leads from one to the
    // other.
    neighbour->SetBounds(420, 0, 100, 30);
    std::vector<std::string> focus;
    browser->OnEnter = [&](auto&) { focus.push_back("enter"); };
    browser->OnExit = [&](auto&) { focus.push_back("exit"); };
    neighbour->Focus();
    // The result is not needed, since the assertion that follows asks again and explains a
    // failure.
    Platform::UiThread::PumpUntil([&] { return neighbour->HasFocus(); }, 2s);
    ASSERT_TRUE(neighbour->HasFocus()) << "the test display gives the host window no focus";
    engine.ClearCalls();

    // Tab from the neighbour into the browser's window.
    neighbour->SelectNext(true);
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !focus.empty(); }, 2s));
    EXPECT_THAT(focus, ElementsAre("enter"));
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::MoveFocus"), 1u)
        << "focus handed into the browser";

    // The browser's last element asks to move on: the neighbour gets the
    // focus, and the browser is told the move is done.
    EXPECT_TRUE(Controller().RaiseMoveFocusRequested(COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT));
    // The system's focus messages arrive through the loop, so every step waits for the next entry
    // in `focus` before the following one begins.
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return focus.size() == 2; }, 2s));
    EXPECT_TRUE(neighbour->HasFocus());

    neighbour->SelectNext(false);
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return focus.size() == 3; }, 2s));
    // The same round backwards. The request is answered with true, which tells the browser that
    // its host has moved the focus.
    EXPECT_TRUE(Controller().RaiseMoveFocusRequested(COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS));
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return focus.size() == 4; }, 2s));
    EXPECT_TRUE(neighbour->HasFocus());
    EXPECT_THAT(focus, ElementsAre("enter", "exit", "enter", "exit"));
    // Checked before the programmatic request below, which is left to the browser on purpose.
    EXPECT_EQ(Controller().focusMovesOfItsOwn, 0u) << "the focus would move twice";

    // A programmatic request is none of the tab order's: WebView2 handles it.
    EXPECT_FALSE(Controller().RaiseMoveFocusRequested(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC));
}

TEST_F(EdgeBrowserTest, TheBrowserIsToldWhenItsWindowMoves) {
    if constexpr (!Platform::IsWindows) {
        GTEST_SKIP() << "WebKitGTK follows its window by itself";
    }
    Create();
    engine.ClearCalls();
    // The control keeps its place inside the host, so it gets no move of its own. It must notice
    // that the top-level window moved and pass this on.
    host->MoveTo(40, 30);
    ASSERT_TRUE(Platform::UiThread::PumpUntil(
        [&] {
            return engine.CountCalls("ICoreWebView2Controller::NotifyParentWindowPositionChanged") >
                   0;
        },
        3s))
        << "popups and dialogs would stay where the window was";
    // The opposite case: changing the control's own bounds must not be reported as a move of the
    // window.
    engine.ClearCalls();
    browser->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::NotifyParentWindowPositionChanged"), 0u)
        << "the browser's own bounds are no move of the window";
}

TEST_F(EdgeBrowserTest, ActivatingTheWindowHandsTheFocusToTheBrowser) {
    if constexpr (!Platform::IsWindows) {
        GTEST_SKIP() << "GTK gives the focus back to the widget that had it";
    }
    Create();
    // Cleared before the window is shown, because showing it is what activates it.
    engine.ClearCalls();
    host->Show();
    ASSERT_TRUE(Platform::UiThread::PumpUntil(
        [&] { return engine.CountCalls("ICoreWebView2Controller::MoveFocus") > 0; }, 3s))
        << "keys would go nowhere after activation";
    // The window may be activated more than once, so the number of moves is left open and every
    // logged one is checked for its reason.
    for (const auto& call : engine.Calls()) {
        if (call.method == "ICoreWebView2Controller::MoveFocus") {
            EXPECT_EQ(call.argument, "0") << "a programmatic move";
        }
    }

    engine.ClearCalls();
    browser->SetVisible(false);
    host->Show();
    // Minimising and restoring activates the window again, so a hidden control gets more than one
    // chance to take the focus wrongly.
    host->SendSystemCommand(Platform::SystemCommand::Minimize);
    host->SendSystemCommand(Platform::SystemCommand::Restore);
    Platform::UiThread::ProcessPending();
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::MoveFocus"), 0u)
        << "a hidden browser takes no focus";
}

struct AcceleratorKey {
    // The kind of event the engine reports, which the control has to turn into the message below.
    COREWEBVIEW2_KEY_EVENT_KIND kind;
    // The window message number the shortcut check expects, because it knows keys only in that
    // form.
    unsigned message;
};

class AcceleratorKeyTest : public EdgeBrowserTest,
                           public testing::WithParamInterface<AcceleratorKey> {};

TEST_P(AcceleratorKeyTest, IsOfferedToTheTopLevelShortcutCheck) {
    Create();
    std::vector<Platform::KeyMessage> offered;
    // Claims only 'S', so that one key is taken and another is left to the page. The lambda refers
    // to a local variable and is withdrawn before the test ends.
    Platform::SetShortcutCheck(host->Handle(), [&](const Platform::KeyMessage& key) {
        offered.push_back(key);
        return key.virtualKey == 'S';
    });
    auto taken = Controller().RaiseAcceleratorKeyPressed(GetParam().kind, 'S', 0x1F0001);
    auto left = Controller().RaiseAcceleratorKeyPressed(GetParam().kind, 'Q', 0x100001);
    Platform::SetShortcutCheck(host->Handle(), nullptr);
    EXPECT_EQ(taken->handled, TRUE) << "a shortcut of the window does not reach the page";
    EXPECT_EQ(left->handled, FALSE);
    ASSERT_EQ(offered.size(), 2u);
    // The offered message must carry the number that belongs to the event's kind, and the key data
    // exactly as the engine gave it.
    EXPECT_EQ(offered[0].message, GetParam().message);
    EXPECT_EQ(offered[0].virtualKey, static_cast<unsigned>('S'));
    EXPECT_EQ(offered[0].keyData, 0x1F0001);

    // The same key that was claimed before, now without a check installed: the answer must not be
    // remembered from the earlier call.
    auto unowned = Controller().RaiseAcceleratorKeyPressed(GetParam().kind, 'S', 0);
    EXPECT_EQ(unowned->handled, FALSE) << "no shortcut check, nothing handled";
}

// The numbers are the Windows messages for these kinds: WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and
// WM_SYSKEYUP.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AcceleratorKeyTest,
    testing::Values(AcceleratorKey{COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, 0x100},
                    AcceleratorKey{COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP, 0x101},
                    AcceleratorKey{COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN, 0x104},
                    AcceleratorKey{COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP, 0x105}));

// --- Captures

TEST_F(EdgeBrowserTest, CapturePreviewWritesTheImageAndReportsCompletion) {
    Create();
    std::vector<HRESULT> completions;
    browser->OnCapturePreviewCompleted = [&](auto&, HRESULT result) {
        completions.push_back(result);
    };
    auto stream = Engine::CreateMemoryStream();
    // `Browser` is the alias for the control's class here; naming TCustomEdgeBrowser inside it
    // refers to that same class, so this is still the control's own TPreviewFormat.
    browser->CapturePreview(stream.Get(), Browser::TCustomEdgeBrowser::TPreviewFormat::JPEG);
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !completions.empty(); }, 5s));
    EXPECT_THAT(completions, ElementsAre(S_OK));
    LARGE_INTEGER start{};
    // Writing the image left the stream's position behind its last byte. Without going back to the
    // start there would be nothing to read.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    const auto bytes = Engine::ReadToEnd(stream.Get());
    ASSERT_GE(bytes.size(), 2u);
    // A JPEG begins with the byte 0xFF and a PNG with 0x89, so the first byte is enough to show
    // that the format was passed on.
    EXPECT_EQ(bytes[0], 0xFF) << "JPEG asked for";

    // The variant that takes a file name cannot create the file, as its folder does not exist. The
    // call does not raise; the error is left in LastErrorCode().
    browser->CapturePreview("no-such-folder/preview.png");
    EXPECT_EQ(browser->LastErrorCode(), STG_E_ACCESSDENIED);
}

} // namespace
