// The fake engine's end-to-end mode: a browser control created from the
// loader library plays the script named by the environment and logs what the
// control did and answered.

#include "TemporaryFolder.hpp"
#include "browser/EdgeEx.hpp"
#include "engine/Streams.hpp"
#include "engine/WideString.hpp"
#include "engine/fake/FakeEngine.hpp"
#include "engine/fake/SessionScript.hpp"
#include "platform/ControlWindow.hpp"
#include "platform/DynamicLibrary.hpp"
#include "platform/Environment.hpp"
#include "platform/Target.hpp"
#include "platform/UiThread.hpp"
#include "platform/Utf8Path.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Vantrel;
using namespace std::chrono_literals;
using Engine::Fake::ParseSessionScript;
using Engine::Fake::StepKind;
using Json = nlohmann::json;

// Fourteen lines give twelve steps: the comment and the blank line produce none, and a line may
// end in "\r\n" as well as "\n".
TEST(SessionScript, ReadsEveryCommandWithItsArguments) {
    const auto script =
        ParseSessionScript("# a comment\r\n"
                           "\n"
                           "timeout 500\n"
                           "wait-navigate\n"
                           "request file:///js/a%20b.js?v=3 script\n"
                           "request https://example.org/\n"
                           "complete-navigation 0 12\n"
                           "post file:///index.html {\"id\": 1, \"uuid\": \"a b\"}\n"
                           "title  two  blanks \n"
                           "new-window file:///page2.html\n"
                           "permission file:///index.html notifications\n"
                           "wait-script vtl.events.onCloseQuery();\n"
                           "sleep 0\n"
                           "key system-up 0x73");
    ASSERT_FALSE(script.error) << script.error->message;
    ASSERT_EQ(script.steps.size(), 12u);
    const auto& s = script.steps;
    EXPECT_EQ(s[0].kind, StepKind::Timeout);
    EXPECT_EQ(s[0].milliseconds, 500);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].kind, StepKind::WaitNavigate);
    EXPECT_EQ(s[2].uri, "file:///js/a%20b.js?v=3");
    // The script says "script" in small letters and the session test below says "Script"; both are
    // accepted.
    EXPECT_EQ(s[2].context, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT);
    // This request names no context, and Document is the default.
    EXPECT_EQ(s[3].context, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    // In "complete-navigation 0 12" the 0 means failure and the 12 is passed on as the status.
    EXPECT_FALSE(s[4].success);
    EXPECT_EQ(s[4].status, 12);
    EXPECT_EQ(s[5].uri, "file:///index.html");
    // The address ends at the first blank; what follows is the message, with its own blanks kept.
    EXPECT_EQ(s[5].text, "{\"id\": 1, \"uuid\": \"a b\"}");
    // Two blanks follow "title". The first separates the command from its text and the second
    // belongs to the text, as does the one at the end.
    EXPECT_EQ(s[6].text, " two  blanks ") << "the rest of the line, as written";
    EXPECT_EQ(s[8].permission, COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS);
    EXPECT_EQ(s[9].text, "vtl.events.onCloseQuery();");
    EXPECT_EQ(s[10].kind, StepKind::Sleep);
    EXPECT_EQ(s[11].keyKind, COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP);
    // Virtual keys can be written in hexadecimal, as here, or in decimal, as "key down 83" in the
    // session test.
    EXPECT_EQ(s[11].virtualKey, 0x73u);
}

TEST(SessionScript, StopsAtTheFirstLineItCannotRead) {
    // `line` is the number expected in the error, counted from 1, and `message` must match to the
    // letter.
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    for (const Case& c : {
             Case{"sleep 1\nnavigate file:///x", 2, "unknown command \"navigate\""},
             Case{"post file:///index.html {id: 1}", 1, "the message of post is not JSON: {id: 1}"},
             Case{"post file:///index.html", 1, "post needs a message"},
             Case{"request", 1, "request needs an address"},
             Case{"request file:///a Sound", 1, "unknown resource context \"Sound\""},
             Case{"complete-navigation yes", 1, "complete-navigation needs 1 or 0, not \"yes\""},
             Case{"permission file:///a Telepathy", 1, "unknown permission kind \"Telepathy\""},
             Case{"sleep -5", 1, "sleep needs a number of milliseconds, not \"-5\""},
             Case{"\n\nwait-navigate now", 3, "unexpected text after wait-navigate: now"},
             Case{"wait-script", 1, "wait-script needs a text to look for"},
             Case{"wait-answer", 1, "wait-answer needs a uuid"},
             Case{"key press 65", 1, "key needs down, up, system-down or system-up, not \"press\""},
             Case{"key down 0x", 1, "key: \"0x\" is no virtual key"},
         }) {
        const auto parsed = ParseSessionScript(c.script);
        // Stops the test before the error is dereferenced.
        ASSERT_TRUE(parsed.error) << c.script;
        EXPECT_EQ(parsed.error->line, c.line) << c.script;
        EXPECT_EQ(parsed.error->message, c.message);
        EXPECT_TRUE(parsed.steps.empty());
    }
}

// The fixture and the browser's loader are both given this path, so the system gives both the same
// loaded module, and the engine reset in SetUp is the one that the control meets.
std::string LoaderPath() {
    if constexpr (Platform::IsWindows) {
        return VTL_FAKE_ENGINE_LOADER_FILE;
    } else {
        return std::string("./") + VTL_FAKE_ENGINE_LOADER_FILE;
    }
}

// The length comes from the string_view, so a literal's closing zero is not part of the result.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A test first sets the browser's event handlers, then calls Play, which writes the script, starts
// the browser and pumps the UI loop until the log ends. After that it checks the log, which Log
// reads afresh from the file on every call.
class FakeSessionTest : public testing::Test {
  protected:
    void SetUp() override {
        Platform::UiThread::Initialize();
        library = Platform::DynamicLibrary::Load(LoaderPath());
        ASSERT_TRUE(library) << library.LastError();
        auto* instance =
            library.FunctionNamed<Engine::Fake::FakeEngine*()>("VantrelFakeEngineInstance");
        ASSERT_NE(instance, nullptr);
        instance()->Reset();
        Browser::UseEdgeLoaderEntryPoints({});
        host = Platform::HostWindow::Create("session test", 800, 600);
        // The control has no parent window yet. Play gives it one only after the handlers and the
        // environment variables are in place.
        browser =
            std::make_unique<Browser::TEdgeBrowser>(Browser::TEdgeBrowserLoader{LoaderPath()});
        // The scripts name pages as the engine of every build would if it
        // took file:/// addresses; the Windows origin has tests of its own.
        browser->SetPageAddresses({});
    }

    // The browser goes first, while its parent window still exists. The 100 ms of pumping let work
    // that is still queued for the UI thread run before the window is destroyed too.
    void TearDown() override {
        browser.reset();
        Platform::UiThread::PumpUntil([] { return false; }, 100ms);
        host.reset();
        // Environment variables belong to the whole process, so without this a later test's engine
        // could find this test's script.
        Platform::RemoveEnvironmentVariable("VTL_FAKE_ENGINE_SCRIPT");
        Platform::RemoveEnvironmentVariable("VTL_FAKE_ENGINE_LOG");
    }

    // Starts the browser with `script` and waits for the session to end.
    void Play(const std::string& script) {
        const auto scriptPath = folder / "script.txt";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the browser starts. Binary mode keeps Windows from turning "\n" into "\r\n".
        std::ofstream(scriptPath, std::ios::binary) << script;
        Platform::WriteEnvironmentVariable("VTL_FAKE_ENGINE_SCRIPT",
                                           Platform::Utf8FromPath(scriptPath));
        Platform::WriteEnvironmentVariable("VTL_FAKE_ENGINE_LOG",
                                           Platform::Utf8FromPath(folder / "log.jsonl"));
        // This starts the browser, so both variables must be set by now.
        browser->SetParent(host->Handle());
        // The handlers run inside this pumping, on the test's own thread, which is why they can
        // change a test's local variables without locks. A failed ASSERT leaves only Play; the
        // calling test goes on to its own checks.
        ASSERT_TRUE(Platform::UiThread::PumpUntil(
            [&] {
                const auto records = Log();
                // The file may be missing or empty at first. A session finishes with an "end" or
                // an "error" record, so looking at the last one is enough.
                return !records.empty() &&
                       (records.back()["kind"] == "end" || records.back()["kind"] == "error");
            },
            20s));
    }

    // A file that doesn't exist yet gives an empty list. Json::parse throws on an incomplete line,
    // and Play calls this while the session is still running, so the log must consist of whole
    // lines whenever it is read.
    std::vector<Json> Log() const {
        std::ifstream file(folder / "log.jsonl", std::ios::binary);
        std::vector<Json> records;
        for (std::string line; std::getline(file, line);) {
            records.push_back(Json::parse(line));
        }
        return records;
    }

    // The records of one kind, in order.
    std::vector<Json> Records(const std::string& kind) const {
        std::vector<Json> found;
        for (const Json& record : Log()) {
            // Reading a missing key from a const Json is undefined, so this relies on every record
            // having a "kind".
            if (record["kind"] == kind) {
                found.push_back(record);
            }
        }
        return found;
    }

    // Lists the arguments of the calls the engine received for one method, in order. An empty list
    // means that the method was never called, and a repeated call appears twice.
    std::vector<std::string> CallArguments(const std::string& method) const {
        std::vector<std::string> arguments;
        for (const Json& record : Records("call")) {
            if (record["method"] == method) {
                arguments.push_back(record["argument"].get<std::string>());
            }
        }
        return arguments;
    }

    // `folder` is initialized from `temporary`, so this must be declared first. Members are
    // destroyed in reverse order, so the folder object also outlives the library, the window and
    // the browser.
    const Testing::TemporaryFolder temporary;
    const std::filesystem::path folder = temporary.Path();
    Platform::DynamicLibrary library;
    std::unique_ptr<Platform::HostWindow> host;
    std::unique_ptr<Browser::TEdgeBrowser> browser;
};

TEST_F(FakeSessionTest, PlaysThePageAgainstTheControlAndLogsItsAnswers) {
    using Browser::TCustomEdgeBrowser;
    // The filter and the script are registered before Navigate, so both are in force when the
    // page's first request arrives.
    browser->OnCreateWebViewCompleted = [](TCustomEdgeBrowser& control, HRESULT) {
        control.AddWebResourceRequestedFilter("file:///*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
        // The leading "\r" is there for the log: the raw text is searched further down for its
        // escaped form.
        control.DefaultInterface()->AddScriptToExecuteOnDocumentCreated(
            Engine::ToWide("\rwindow.x=1;").c_str(), nullptr);
        control.Navigate("file:///index.html");
    };
    browser->OnWebResourceRequested = [](TCustomEdgeBrowser& control,
                                         Browser::TWebResourceRequestedEventArgs& args) {
        Engine::ComPtr<ICoreWebView2WebResourceRequest> request;
        args.ArgsInterface()->get_Request(request.Put());
        LPWSTR uri = nullptr;
        request->get_Uri(&uri);
        // Only the page itself gets a response. The request for missing.css also reaches this
        // handler, since it matches the filter, and returns here, which gives a matched request
        // without an answer.
        if (Engine::TakeEngineString(uri) != "file:///index.html") {
            return; // left to the engine
        }
        Engine::ComPtr<ICoreWebView2WebResourceResponse> response;
        control.EnvironmentInterface()->CreateWebResourceResponse(
            Engine::CreateMemoryStream(Bytes("<p>\xC3\xA9</p>\n")).Get(), 200,
            Engine::ToWide("OK").c_str(),
            Engine::ToWide("Content-Type: text/html; charset=utf-8").c_str(), response.Put());
        args.ArgsInterface()->put_Response(response.Get());
    };
    browser->OnWebMessageReceived = [](TCustomEdgeBrowser& control,
                                       Browser::TWebMessageReceivedEventArgs& args) {
        LPWSTR json = nullptr;
        args.ArgsInterface()->get_WebMessageAsJson(&json);
        const Json message = Json::parse(Engine::TakeEngineString(json));
        // Json keeps its keys sorted, so dump writes result, success, uuid, whatever the order
        // here. The expected strings below follow that order.
        const std::string answer =
            Json{{"uuid", message["uuid"]}, {"success", true}, {"result", "hi\n"}}.dump();
        // The answer is sent while the message is still being handled, and the engine lists it in
        // that post's "answers".
        control.DefaultInterface()->PostWebMessageAsJson(Engine::ToWide(answer).c_str());
    };
    browser->OnNewWindowRequested = [](TCustomEdgeBrowser&,
                                       Browser::TNewWindowRequestedEventArgs& args) {
        args.ArgsInterface()->put_Handled(TRUE);
    };
    browser->OnPermissionRequested = [](TCustomEdgeBrowser&,
                                        Browser::TPermissionRequestedEventArgs& args) {
        args.ArgsInterface()->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    };
    std::vector<bool> completions;
    browser->OnNavigationCompleted = [&](TCustomEdgeBrowser& control, bool success,
                                         Browser::TOleEnum) {
        completions.push_back(success);
        // This is the script that the "wait-script onCloseQuery" step waits for. A part of the
        // text is enough for a match.
        control.ExecuteScript("vtl.events.onCloseQuery();");
    };
    std::string title;
    browser->OnDocumentTitleChanged = [&](TCustomEdgeBrowser&, const std::string& text) {
        title = text;
    };
    // The main menu's accelerators, reached while the browser has the focus.
    std::vector<Platform::KeyMessage> offered;
    // The check accepts only 'S', which is 83, so "key down 83" is logged as handled and "key
    // system-down 0x73" as not handled. Both are recorded in `offered`.
    Platform::SetShortcutCheck(host->Handle(), [&](const Platform::KeyMessage& key) {
        offered.push_back(key);
        return key.virtualKey == 'S';
    });

    // The steps follow a page's life: the navigation begins, resources are requested, the page
    // posts a message and gets its answer, and only then does the navigation complete. The two
    // waits hold the session until the control has done its part.
    Play("wait-navigate\n"
         "request file:///index.html\n"
         "request file:///missing.css Stylesheet\n"
         "request https://example.org/lib.js Script\n"
         "post file:///index.html {\"id\":1,\"uuid\":\"u-1\"}\n"
         "wait-answer u-1\n"
         "title Caf\xC3\xA9 \"one\"\n"
         "new-window file:///page2.html\n"
         "permission file:///index.html Notifications\n"
         "complete-navigation 1\n"
         "wait-script onCloseQuery\n"
         "key down 83\n"
         "key system-down 0x73\n");
    // The check refers to the local `offered`, while the window lives on until TearDown, so it is
    // taken off here.
    Platform::SetShortcutCheck(host->Handle(), nullptr);

    // A session that stopped early ends in an "error" record instead; its text is printed to show
    // which step failed.
    ASSERT_EQ(Records("end").size(), 1u) << Log().back().dump();
    // at(0) throws when there is no such record, which fails the test cleanly. The extra
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(Records("navigate").at(0),
              (Json{{"kind", "navigate"}, {"uri", "file:///index.html"}, {"cancelled", false}}));
    EXPECT_EQ(CallArguments("ICoreWebView2::Navigate"),
              std::vector<std::string>{"file:///index.html"});
    EXPECT_EQ(CallArguments("ICoreWebView2::AddWebResourceRequestedFilter"),
              std::vector<std::string>{"file:///*"});
    EXPECT_EQ(CallArguments("ICoreWebView2::AddScriptToExecuteOnDocumentCreated"),
              std::vector<std::string>{"\rwindow.x=1;"});

    const auto requests = Records("request");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["context"], "Document");
    EXPECT_TRUE(requests[0]["matched"].get<bool>());
    // The log holds the body as Base64, which also carries bytes that aren't text. The ten bytes
    // of "<p>é</p>\n", with é as C3 A9, become these sixteen characters.
    EXPECT_EQ(requests[0]["response"], (Json{{"status", 200},
                                             {"reason", "OK"},
                                             {"headers", "Content-Type: text/html; charset=utf-8"},
                                             {"content", "PHA+w6k8L3A+Cg=="}}));
    EXPECT_TRUE(requests[1]["matched"].get<bool>());
    EXPECT_TRUE(requests[1]["response"].is_null())
        << "a matched request that the control left unanswered";
    EXPECT_EQ(requests[2]["context"], "Script");
    EXPECT_FALSE(requests[2]["matched"].get<bool>())
        << "no filter covers it, so the control never heard of it";
    EXPECT_TRUE(requests[2]["response"].is_null());

    const auto posts = Records("post");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["source"], "file:///index.html");
    // The answers are logged as strings of JSON text and not as nested objects, so the order of
    // keys and the escaped "\n" count in this comparison.
    EXPECT_EQ(posts[0]["answers"],
              Json::array({"{\"result\":\"hi\\n\",\"success\":true,\"uuid\":\"u-1\"}"}));
    EXPECT_EQ(CallArguments("ICoreWebView2::PostWebMessageAsJson"),
              std::vector<std::string>{"{\"result\":\"hi\\n\",\"success\":true,\"uuid\":\"u-1\"}"});

    EXPECT_EQ(Records("wait-answer").at(0)["answer"],
              "{\"result\":\"hi\\n\",\"success\":true,\"uuid\":\"u-1\"}");
    EXPECT_EQ(title, "Caf\xC3\xA9 \"one\"");
    EXPECT_TRUE(Records("new-window").at(0)["handled"].get<bool>());
    EXPECT_EQ(Records("permission").at(0)["state"], "Allow");
    // One true entry shows that the event came exactly once and that "complete-navigation 1"
    // arrived as a success.
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(browser->LocationURL(), "file:///index.html");
    EXPECT_EQ(Records("wait-script").at(0)["script"], "vtl.events.onCloseQuery();");
    EXPECT_EQ(Records("key"),
              (std::vector<Json>{
                  {{"kind", "key"}, {"event", "down"}, {"key", 83}, {"handled", true}},
                  {{"kind", "key"}, {"event", "system-down"}, {"key", 0x73}, {"handled", false}}}));
    // The count must be right before the second entry is read.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].message, Platform::SystemKeyDownMessage);
    EXPECT_EQ(offered[1].keyData, 0x20000001);

    // Every line is written as it happens: the control's own calls come
    // before the record of the step that caused them.
    std::ifstream file(folder / "log.jsonl", std::ios::binary);
    std::stringstream raw;
    // The raw text is needed because parsing would sort the keys and undo the escapes, and those
    // are what the last check is about.
    raw << file.rdbuf();
    const std::string text = raw.str();
    // If the call were missing, find would return npos, the largest value, and the comparison
    // would fail as it should.
    EXPECT_LT(text.find("\"method\":\"ICoreWebView2WebResourceRequestedEventArgs::put_Response\""),
              text.find("\"kind\":\"request\""));
    EXPECT_NE(
        text.find(
            "{\"kind\":\"call\",\"method\":\"ICoreWebView2::AddScriptToExecuteOnDocumentCreated\","
            "\"argument\":\"\\rwindow.x=1;\"}\n"),
        std::string::npos)
        << "control characters are escaped, keys keep their order";

    // The browser is destroyed here and not in TearDown, so that its closing call can still be
    // read from the log. TearDown's own reset then has nothing left to do.
    browser.reset();
    Platform::UiThread::PumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(CallArguments("ICoreWebView2Controller::Close").size(), 1u);
}

TEST_F(FakeSessionTest, AWaitThatIsNeverMetStopsTheSessionWithAnError) {
    browser->OnCreateWebViewCompleted = [](Browser::TCustomEdgeBrowser& control, HRESULT) {
        control.Navigate("file:///index.html");
    };
    Play("timeout 300\nwait-navigate\ncomplete-navigation 0 12\nwait-script never\ntitle "
         "unreached\n");
    const auto log = Log();
    EXPECT_EQ(log.back(), (Json{{"kind", "error"},
                                {"line", 4},
                                {"message", "no script containing \"never\" was run"}}));
    // The script gives no address for this step; the record takes it from the navigation that the
    // control began.
    EXPECT_EQ(Records("complete-navigation").at(0), (Json{{"kind", "complete-navigation"},
                                                          {"uri", "file:///index.html"},
                                                          {"success", false},
                                                          {"status", 12}}));
    EXPECT_TRUE(Records("title").empty());
}

TEST_F(FakeSessionTest, AScriptWithAnErrorPlaysNothing) {
    Play("wait-navigate\nfly away\n");
    const auto log = Log();
    // Exactly two records also means that no call by the control was logged in between.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["kind"], "start");
    EXPECT_EQ(log[1],
              (Json{{"kind", "error"}, {"line", 2}, {"message", "unknown command \"fly\""}}));
}

} // namespace
