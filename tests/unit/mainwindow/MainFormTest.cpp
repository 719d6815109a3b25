// The main window with the in-process fake engine: what the settings make of
// it, the first page, the page title, and closing as a protocol with the page.

#include "runtime/MainForm.hpp"

#include "archive/MemIniFile.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"
#include "bridge/MainMenu.hpp"
#include "bridge/TrayMenu.hpp"
#include "browser/EdgeEx.hpp"
#include "browser/PageAddresses.hpp"
#include "engine/fake/FakeEngine.hpp"
#include "platform/UiThread.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Vantrel;
using namespace std::chrono_literals;
using Engine::Fake::FakeEngine;
using Runtime::TMainForm;

constexpr char AppId[] = "com.example.main";
// Posted from the application's page, this call lets the window close; from a foreign address it
// has no effect.
constexpr char CloseCall[] = R"({"id":50001,"uuid":"c1","data":{}})";

class MainFormTest : public testing::Test {
  protected:
    void SetUp() override {
        std::ostringstream zip;
        Archive::TZipWriter writer(zip, {});
        const std::string page = "<p>index</p>";
        writer.AddEntry("app/index.html", std::as_bytes(std::span(page.data(), page.size())),
                        Archive::ToDosDateTime(std::chrono::system_clock::now()));
        // A ZIP ends with its central directory, so the bytes are taken only after Finish.
        writer.Finish();
        const std::string bytes = zip.str();
        archive.SetStream(std::vector<std::byte>(reinterpret_cast<const std::byte*>(bytes.data()),
                                                 reinterpret_cast<const std::byte*>(bytes.data()) +
                                                     bytes.size()));
        Platform::UiThread::Initialize();
        engine.Reset();
        engine.autoNavigate = false;
        Browser::UseEdgeLoaderEntryPoints(
            {&Engine::Fake::CreateEnvironmentInProcess, &Engine::Fake::GetBrowserVersionInProcess});
    }

    // The form goes first, while the fake engine is still there to be called. The loop then runs
    // for 50 ms to let work the form left behind finish before the engine is reset.
    void TearDown() override {
        form.reset();
        Platform::UiThread::PumpUntil([] { return false; }, 50ms);
        engine.Reset();
        Browser::UseEdgeLoaderEntryPoints({});
    }

    // The settings are appended to the [App] section, so a test passes bare lines such as
    // "WindowStyle=1\n". Returns once the engine has been asked to navigate, and fails the test
    // after 5 s without it.
    void Open(const std::string& settings, std::vector<std::string> arguments = {}) {
        ini.SetText("[App]\nID=" + std::string(AppId) + "\nName=Main Test\nDirName=app\n" +
                    settings);
        // The form is given pointers to the fixture's archive and ini, which must therefore
        // outlive it.
        form = std::make_unique<TMainForm>(Runtime::TStartupValues{.AppZip = &archive,
                                                                   .AppIni = &ini,
                                                                   .AppID = AppId,
                                                                   .AppName = "Main Test",
                                                                   .AppZipDir = "app",
                                                                   .AppIndexHtml = "index.html"},
                                           std::move(arguments));
        form->OnClosed = [this] { closed = true; };
        ASSERT_TRUE(Platform::UiThread::PumpUntil(
            [&] { return engine.CountCalls("ICoreWebView2::Navigate") > 0; }, 5s));
    }

    // The first address the window went to, as the runtime names it.
    std::string FirstNavigation() const {
        for (const auto& call : engine.Calls()) {
            if (call.method == "ICoreWebView2::Navigate") {
                return Browser::TPageAddresses::ForTarget().FromEngine(call.argument);
            }
        }
        return {};
    }

    // The top document becomes the one at `uri`, as when a navigation
    // commits.
    void Show(const std::string& uri) {
        // The address is set before the event is raised, so a handler that reads the source finds
        // the new document. The false marks a page that loaded without an error.
        engine.WebView()->source = uri;
        engine.WebView()->RaiseContentLoading(false, 1);
    }

    // The condition is never true, so the loop runs for the full 100 ms. Tests use it before
    // checking that something did not happen, and to let a destroyed form's pending work run out.
    void Settle() {
        Platform::UiThread::PumpUntil([] { return false; }, 100ms);
    }

    FakeEngine& engine = FakeEngine::Instance();
    Archive::TZipArchive archive;
    Archive::TMemIniFile ini;
    // Declared after archive and ini, so it is destroyed before them even if TearDown did not
    // reset it.
    std::unique_ptr<TMainForm> form;
    bool closed = false;
};

TEST_F(MainFormTest, WithoutGeometrySettingsIsASizeable800By600WindowOnTheIndexPage) {
    Open("");
    Platform::TopLevelWindow& window = form->Window();
    EXPECT_EQ(window.Caption(), "Main Test");
    EXPECT_EQ(window.Bounds().width, 800);
    EXPECT_EQ(window.Bounds().height, 600);
    EXPECT_EQ(window.GetBorderStyle(), Platform::BorderStyle::Sizeable);
    EXPECT_EQ(window.State(), Platform::WindowState::Normal);
    EXPECT_FALSE(form->BrowserExternalModule()->Context.InFullscreen);
    EXPECT_EQ(FirstNavigation(), "file:///index.html");
}

TEST_F(MainFormTest, FullScreenStyleOverridesBorderAndState) {
    // The border and state lines ask for something else on purpose: only WindowStyle=1 can account
    // for the missing border and the maximized state.
    Open("WindowStyle=1\nWindowBorder=1\nWindowState=0\n");
    EXPECT_EQ(form->Window().GetBorderStyle(), Platform::BorderStyle::None);
    EXPECT_EQ(form->Window().State(), Platform::WindowState::Maximized);
    EXPECT_TRUE(form->BrowserExternalModule()->Context.InFullscreen);
}

TEST_F(MainFormTest, OpensTheAddressGivenAfterTheApplicationId) {
    struct Case {
        std::vector<std::string> arguments;
        std::string page;
    };
    // The address counts only after the application's own ID: another ID before it, or an ID with
    // no address, leads to the index page.
    for (const Case& c : std::vector<Case>{
             {{AppId, "file:///page2.html"}, "file:///page2.html"},
             {{"com.example.other", "file:///page2.html"}, "file:///index.html"},
             {{AppId}, "file:///index.html"},
         }) {
        SCOPED_TRACE(c.page);
        // Without a fresh engine the previous case's Navigate would end Open's wait at once, and
        // FirstNavigation would return that older address.
        engine.Reset();
        engine.autoNavigate = false;
        Open("", c.arguments);
        EXPECT_EQ(FirstNavigation(), c.page);
        form.reset();
        Settle();
    }
}

TEST_F(MainFormTest, TakesThePageTitleAsCaptionOnlyWhenAsked) {
    Open("DynamicAppTitle=1\n");
    engine.WebView()->RaiseDocumentTitleChanged("Second page");
    EXPECT_EQ(form->Window().Caption(), "Second page");
    form.reset();
    Settle();

    // The second half repeats the title change without DynamicAppTitle, where the caption must
    // stay the configured name.
    engine.Reset();
    engine.autoNavigate = false;
    Open("");
    engine.WebView()->RaiseDocumentTitleChanged("Second page");
    EXPECT_EQ(form->Window().Caption(), "Main Test");
}

TEST_F(MainFormTest, ClosesOnlyAfterThePageAgrees) {
    Open("");
    Show("file:///index.html");
    // Close only asks the page here, by running the onCloseQuery script. The window stays open
    // until the page answers with CloseCall.
    form->Close();
    Settle();
    EXPECT_FALSE(closed);
    EXPECT_THAT(engine.WebView()->executedScripts,
                testing::ElementsAre("vtl.events.onCloseQuery();"));

    // A close request from a page that is not the application's own is ignored.
    engine.WebView()->RaiseWebMessageReceived("https://example.com/", CloseCall);
    Settle();
    EXPECT_FALSE(closed);

    // The same message as before, now from the application's page: only the sender's address
    // decides whether it is obeyed.
    engine.WebView()->RaiseWebMessageReceived("file:///index.html", CloseCall);
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return closed; }, 2s));
    // The browser form and its external module are gone once the window has closed, though the
    // form object still exists. Code that runs after closing must expect null from both.
    EXPECT_EQ(form->BrowserForm(), nullptr);
    EXPECT_EQ(form->BrowserExternalModule(), nullptr);
}

TEST_F(MainFormTest, ClosesAtOnceWhileTheTopDocumentIsNotTheApplicationsPage) {
    // A foreign page, a file from the disk (no entry of the archive), an
    // error page: none is asked, and none can keep the window open.
    for (const std::string top : {"https://example.com/", "file:///evil.html", "error"}) {
        SCOPED_TRACE(top);
        engine.Reset();
        // The previous case left this true, which would satisfy the wait below before the new
        // window had closed.
        closed = false;
        Open("");
        // The error page keeps the application's own address, so only the error flag of the event
        // tells it from the real page.
        if (top == "error") {
            engine.WebView()->source = "file:///index.html";
            engine.WebView()->RaiseContentLoading(true, 1);
        } else {
            Show(top);
        }
        form->Close();
        ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return closed; }, 2s));
        // No script at all shows that the window closed without asking the page, not that a page
        // agreed.
        EXPECT_THAT(engine.WebView()->executedScripts, testing::IsEmpty());
        form.reset();
        Settle();
    }
}

TEST_F(MainFormTest, TheUsersClicksReachOnlyTheApplicationsPages) {
    Open("");
    Bridge::TBridgeContext& context = form->BrowserExternalModule()->Context;
    // With a foreign page on top, neither a menu click nor a tray click may run a script in it.
    Show("https://example.com/");
    Bridge::MainMenuItemClick(context, 7);
    Bridge::TrayIconClick(context);
    EXPECT_THAT(engine.WebView()->executedScripts, testing::IsEmpty());
    Show("file:///index.html");
    Bridge::TrayIconClick(context);
    // One script and not three: the clicks made over the foreign page were dropped, not kept until
    // the application's page returned.
    EXPECT_THAT(engine.WebView()->executedScripts, testing::SizeIs(1));
}

TEST_F(MainFormTest, AnswersTheApplicationsPagesThroughTheBrowser) {
    Open("");
    // Nothing is answered before the app's page is the top document.
    engine.WebView()->RaiseWebMessageReceived("file:///index.html",
                                              R"({"id":10001,"uuid":"early","data":{}})");
    Show("file:///index.html");
    engine.WebView()->RaiseWebMessageReceived("file:///index.html",
                                              R"({"id":10001,"uuid":"u1","data":{}})");
    // The browser names the document that posted; none of these is ours.
    for (const char* foreign :
         {"about:blank", "https://example.com/index.html", "data:text/html,<p>x</p>",
          "file:///evil.html", "file:///proc/self/cwd/evil.html",
          "blob:https://example.com/5c1e7a4e-0a6b-4a43-9d2f-1f0c1b8e2d11",
          "blob:file:///5c1e7a4e-0a6b-4a43-9d2f-1f0c1b8e2d11", "file://host/share/index.html"}) {
        // The address doubles as the uuid, so an answer sent by mistake names the sender that got
        // it.
        engine.WebView()->RaiseWebMessageReceived(
            foreign, R"({"id":10001,"uuid":")" + std::string(foreign) + R"(","data":{}})");
    }
    // vtl.hello may be answered inside the browser's event or from the UI
    // thread's loop; either way only the app page's call is.
    Platform::UiThread::ProcessPending();
    // The exact list also shows that the "early" call was refused for good and not answered once
    // the page appeared.
    EXPECT_THAT(engine.WebView()->postedJsonMessages,
                testing::ElementsAre(R"({"uuid": "u1", "success": true, "result": "2023.2"})"));

    // A page of the app's that moved within itself still calls; once a file
    // from the disk is the top document, even its own address is refused.
    engine.WebView()->source = "file:///settings/route";
    engine.WebView()->RaiseWebMessageReceived("file:///settings/route",
                                              R"({"id":10001,"uuid":"u2","data":{}})");
    Show("file:///evil.html");
    engine.WebView()->RaiseWebMessageReceived("file:///evil.html",
                                              R"({"id":10001,"uuid":"u3","data":{}})");
    // The sender's address alone is not enough: u4 names the index page but is refused, because
    // the top document is now a foreign file.
    engine.WebView()->RaiseWebMessageReceived("file:///index.html",
                                              R"({"id":10001,"uuid":"u4","data":{}})");
    Platform::UiThread::ProcessPending();
    // The fake keeps every posted message, so u1 is still first in the list and u2 is the only
    // addition.
    EXPECT_THAT(engine.WebView()->postedJsonMessages,
                testing::ElementsAre(R"({"uuid": "u1", "success": true, "result": "2023.2"})",
                                     R"({"uuid": "u2", "success": true, "result": "2023.2"})"));
}

} // namespace
