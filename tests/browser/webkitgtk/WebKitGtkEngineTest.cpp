// The WebKitGTK engine library, loaded from its file as the runtime loads
// it and driven only through the engine interfaces: a real WebKitGTK shows
// pages that our request handler serves from memory.

#include "archive/ArchiveEntries.hpp"
#include "engine/Handler.hpp"
#include "engine/Streams.hpp"
#include "engine/WideString.hpp"
#include "platform/DynamicLibrary.hpp"
#include "platform/EmbeddedResources.hpp"
#include "platform/UiThread.hpp"
#include "platform/gtk/GtkHandles.hpp"
#include "support/RemovalDuringRaise.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Vantrel;
using namespace std::chrono_literals;
using Engine::ComPtr;
using Engine::FromWide;
using Engine::MakeHandler;
using Engine::TakeEngineString;
using Engine::ToWide;

// The limit of one wait through Pump. A wait ends as soon as its condition holds, so only a test
// that is about to fail spends the whole of it.
constexpr auto Patience = 30s;
// What a result reads before its completion has arrived.
constexpr HRESULT NotYet = static_cast<HRESULT>(0x8000000A);

// Runs this thread's UI loop until the condition holds or Patience is over; the answer says which.
// Completions and events arrive through that loop, so a test that blocked the thread instead would
// wait for something that cannot come.
bool Pump(const std::function<bool()>& condition) {
    return Platform::UiThread::PumpUntil(condition, Patience);
}

struct Page {
    std::string type;
    std::string body;
};

// Numbers counted up from 0, each followed by a semicolon ("0;1;2;"), until the text has at least
// 3 MiB, 3145728 bytes. The last number is written whole, so the size can be a few bytes more. As
// the numbers keep rising, a piece lost, doubled or moved changes what a slice at a fixed place
// reads.
std::string LargeText() {
    std::string text;
    for (std::uint64_t i = 0; text.size() < 3 * 1024 * 1024; ++i) {
        text += std::to_string(i) + ";";
    }
    return text;
}

// The app: pages, a module script with an import, and data fetched at run
// time, with the types a packaged app is served with.
const std::map<std::string, Page> AppFiles = {
    {"index.html",
     {"text/html",
      "<!doctype html><html><head><title>Start</title>"
      "<script>window.order = (window.order || []).concat('page');"
      "window.hadWebView = typeof window.chrome === 'object' && !!window.chrome.webview;</script>"
      "<script type=\"module\" src=\"js/main.js?v=3\"></script></head>"
      "<body><iframe src=\"frame.html\"></iframe></body></html>"}},
    {"frame.html", {"text/html", "<!doctype html><p>frame</p>"}},
    {"blank.html", {"text/html", "<!doctype html><title>blank</title>"}},
    {"js/main.js",
     {"application/javascript",
      "import { answer } from './util.js';\n"
      "const response = await fetch('../data/info.json');\n"
      "window.moduleResult = { answer, type: response.headers.get('content-type'),\n"
      "                        info: await response.json(), origin: location.origin };\n"}},
    {"js/util.js", {"application/javascript", "export const answer = 42;\n"}},
    {"data/info.json", {"application/json", "{\"name\": \"vantrel\"}"}},
    // Large enough to be handed to WebKit as a stream read on its threads.
    {"data/large.txt", {"text/plain", LargeText()}},
    {"echo.html",
     {"text/html", "<!doctype html><script>"
                   "window.received = [];"
                   "window.echo = e => { window.received.push(e.data); "
                   "chrome.webview.postMessage({ echo: e.data }); };"
                   "chrome.webview.addEventListener('message', window.echo);"
                   "</script>"}},
};

// Each test gets a window of its own and, through CreateBrowser, its own environment, controller
// and web view inside it; the engine library is loaded once and shared by the suite. The helpers
// hide the asynchronous side of the engine: they start an operation, run the UI loop until its
// completion has come and then hand back a plain result.
class WebKitGtkEngine : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        // An unset or empty DISPLAY, or a display GTK cannot open, leaves library null. SetUp
        // turns that into a skipped test instead of a failed one.
        if (display == nullptr || *display == 0 || !gtk_init_check(nullptr, nullptr)) {
            return;
        }
        Platform::UiThread::Initialize();
        // A library that could not be loaded still gives a non-null pointer here. It is the check
        // of *library in SetUp that fails then, with the loader's message, so a missing display
        // and a broken engine file stay apart.
        library =
            new Platform::DynamicLibrary(Platform::DynamicLibrary::Load(VTL_WEBKITGTK_ENGINE_PATH));
    }

    void SetUp() override {
        if (library == nullptr) {
            GTEST_SKIP() << "needs a display: run under scripts/test-env.sh";
        }
        ASSERT_TRUE(*library) << library->LastError();
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
        gtk_widget_show(window);
    }

    void TearDown() override {
        // This runs after a failed assertion or a skipped SetUp too, so the members may be null.
        // The controller is closed while the window still stands, the references go next, and the
        // window last. Pending work of the loop is then run here, so that it does not spill into
        // the next test.
        if (controller) {
            controller->Close();
        }
        webView = nullptr;
        controller = nullptr;
        environment = nullptr;
        if (window != nullptr) {
            gtk_widget_destroy(window);
        }
        Platform::UiThread::ProcessPending();
    }

    // The name alone finds the function, so the Function type given must be its true signature.
    // Callers check the pointer for null before they call it.
    template <typename Function> Function* Export(const char* name) {
        return library->FunctionNamed<Function>(name);
    }

    void CreateEnvironment() {
        auto* create =
            Export<CreateCoreWebView2EnvironmentFunction>(CreateCoreWebView2EnvironmentName);
        ASSERT_NE(create, nullptr);
        // NotYet lets the wait tell a completion that reported a failure from one that has not
        // come. Any other value ends the wait, and the check behind it then shows the error itself
        // instead of a timeout.
        HRESULT result = NotYet;
        ASSERT_EQ(create(MakeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                             [&](HRESULT error, ICoreWebView2Environment* created) {
                                 result = error;
                                 environment = ComPtr<ICoreWebView2Environment>(created);
                                 return S_OK;
                             })
                             .Get()),
                  S_OK);
        ASSERT_TRUE(Pump([&] { return result != NotYet; }));
        ASSERT_EQ(result, S_OK);
        ASSERT_TRUE(environment);
    }

    // A browser inside `parent` (the window by default), serving AppFiles.
    void CreateBrowser(GtkWidget* parent = nullptr) {
        // An ASSERT that fails in a helper returns from that helper only. The macro makes this
        // function stop as well; without it the next statement would go through a null
        // environment. The tests call CreateBrowser in the same way.
        ASSERT_NO_FATAL_FAILURE(CreateEnvironment());
        HRESULT result = NotYet;
        // On this platform the HWND carries a GtkWidget pointer.
        // PlacesTheViewAtItsBoundsWithoutHoldingItsParentOpen checks that get_ParentWindow gives
        // the same pointer back.
        ASSERT_EQ(environment->CreateCoreWebView2Controller(
                      reinterpret_cast<HWND>(parent != nullptr ? parent : window),
                      MakeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                          [&](HRESULT error, ICoreWebView2Controller* created) {
                              result = error;
                              controller = ComPtr<ICoreWebView2Controller>(created);
                              return S_OK;
                          })
                          .Get()),
                  S_OK);
        EXPECT_FALSE(controller)
            << "the completion comes from the UI loop, not from inside the call";
        ASSERT_TRUE(Pump([&] { return result != NotYet; }));
        ASSERT_EQ(result, S_OK);
        ASSERT_EQ(controller->get_CoreWebView2(webView.Put()), S_OK);
        ServeAppFiles();
    }

    // Writes down each address the engine asks for and answers those that AppFiles knows.
    // Returning S_OK without put_Response leaves a request unanswered; the tests of missing files
    // rely on that, as fetch then sees a 404 and a navigation fails.
    void ServeAppFiles() {
        ASSERT_EQ(
            webView->AddWebResourceRequestedFilter(u"*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
            S_OK);
        EventRegistrationToken token{};
        ASSERT_EQ(webView->add_WebResourceRequested(
                      MakeHandler<ICoreWebView2WebResourceRequestedEventHandler>(
                          [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                              ComPtr<ICoreWebView2WebResourceRequest> request;
                              args->get_Request(request.Put());
                              LPWSTR uri = nullptr;
                              request->get_Uri(&uri);
                              const std::string address = TakeEngineString(uri);
                              requested.push_back(address);
                              if (address.rfind("file:///", 0) != 0) {
                                  return S_OK;
                              }
                              std::string path = address.substr(8);
                              path = path.substr(0, path.find('?'));
                              const auto found = AppFiles.find(path);
                              if (found == AppFiles.end()) {
                                  return S_OK;
                              }
                              const Page& page = found->second;
                              // A request for a part is recorded and answered with
                              // the file's first two bytes.
                              ComPtr<ICoreWebView2HttpRequestHeaders> headers;
                              LPWSTR range = nullptr;
                              // The order of the conditions matters: GetHeader is called only on a
                              // headers object that was really handed out. A request without a
                              // Range header makes it fail, and the whole body is sent with status
                              // 200.
                              const bool partial = SUCCEEDED(request->get_Headers(headers.Put())) &&
                                                   headers &&
                                                   SUCCEEDED(headers->GetHeader(u"range", &range));
                              std::string body = page.body;
                              std::string headerLines =
                                  "Content-Type: " + page.type + "; charset=utf-8";
                              if (partial) {
                                  ranges.push_back(TakeEngineString(range));
                                  // The full size must be written before the body is cut. For
                                  // data/info.json, which has 19 bytes, the line reads "bytes
                                  // 0-1/19" and the body left is an opening brace and a quote.
                                  headerLines +=
                                      "\r\nContent-Range: bytes 0-1/" + std::to_string(body.size());
                                  body = body.substr(0, 2);
                              }
                              ComPtr<ICoreWebView2WebResourceResponse> response;
                              environment->CreateWebResourceResponse(
                                  Engine::CreateMemoryStream({body.begin(), body.end()}).Get(),
                                  partial ? 206 : 200, partial ? u"Partial Content" : u"OK",
                                  ToWide(headerLines).c_str(), response.Put());
                              args->put_Response(response.Get());
                              return S_OK;
                          })
                          .Get(),
                      &token),
                  S_OK);
    }

    // Navigates and waits for the navigation to complete; answers whether it
    // succeeded.
    bool NavigateAndWait(const std::string& address) {
        // Empty means that no completion has come, false that the navigation completed and failed.
        // The function answers false for both, but a navigation that fails does so at once, while
        // a missing completion uses up the whole wait.
        std::optional<bool> success;
        EventRegistrationToken token{};
        webView->add_NavigationCompleted(
            MakeHandler<ICoreWebView2NavigationCompletedEventHandler>(
                [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                    BOOL isSuccess = FALSE;
                    args->get_IsSuccess(&isSuccess);
                    success = isSuccess != FALSE;
                    return S_OK;
                })
                .Get(),
            &token);
        EXPECT_EQ(webView->Navigate(ToWide(address).c_str()), S_OK);
        // The handler does not look at the address, so the first navigation to complete ends the
        // wait. Nothing else may still be loading in the view when this function is called.
        const bool completed = Pump([&] { return success.has_value(); });
        // The handler refers to success on this stack, so it has to go before the function
        // returns, after a timeout as well.
        webView->remove_NavigationCompleted(token);
        return completed && *success;
    }

    // Records the JSON of every message the page posts, until the returned
    // registration is removed.
    EventRegistrationToken RecordMessages(std::vector<std::string>& into) {
        // The handler keeps a reference to the vector, not a copy. The vector has to live until
        // remove_WebMessageReceived has been called with the token returned here.
        EventRegistrationToken token{};
        EXPECT_EQ(webView->add_WebMessageReceived(
                      MakeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
                          [&into](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                              LPWSTR json = nullptr;
                              args->get_WebMessageAsJson(&json);
                              into.push_back(TakeEngineString(json));
                              return S_OK;
                          })
                          .Get(),
                      &token),
                  S_OK);
        return token;
    }

    struct ScriptResult {
        HRESULT error = NotYet;
        std::string json;
    };

    // Runs a script in the page and pumps the loop until its completion has come. The checks are
    // EXPECT and not ASSERT because GoogleTest's ASSERT macros need a function that returns void.
    // After a timeout error still reads NotYet and json is empty, so a caller comparing either of
    // them fails too.
    ScriptResult Run(const std::string& script) {
        ScriptResult result;
        EXPECT_EQ(webView->ExecuteScript(
                      ToWide(script).c_str(),
                      MakeHandler<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT error,
                                                                                  LPCWSTR json) {
                          result = {error, FromWide(json)};
                          return S_OK;
                      }).Get()),
                  S_OK);
        EXPECT_TRUE(Pump([&] { return result.error != NotYet; })) << script;
        return result;
    }

    // Waits until `expression` is defined in the page; answers its JSON.
    std::string WaitForValue(const std::string& expression) {
        // The value is polled: each round runs the expression anew inside a function whose catch
        // turns an exception, such as one from an object not there yet, into undefined, which the
        // engine reports as "null". A value that really is null cannot be told from a missing one
        // and is waited for to the end. After a timeout the answer is "null".
        std::string json = "null";
        // The condition pumps as well, since Run waits for its own completion inside it. The UI
        // loop therefore runs nested here, and events of the engine may be handled at either
        // level.
        Pump([&] {
            json = Run("(function () { try { return " + expression +
                       "; } catch (e) { return undefined; } })()")
                       .json;
            return json != "null";
        });
        return json;
    }

    // Searches the widget tree depth first and answers null when no WebKit view is in it, which
    // the tests also use to see that a closed view has left the window. The pointer is borrowed:
    // it holds no reference, so it must not be used once the view may be gone.
    WebKitWebView* FindWebKitView(GtkWidget* widget) {
        if (WEBKIT_IS_WEB_VIEW(widget)) {
            return WEBKIT_WEB_VIEW(widget);
        }
        if (!GTK_IS_CONTAINER(widget)) {
            return nullptr;
        }
        WebKitWebView* found = nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
            found = FindWebKitView(GTK_WIDGET(child->data));
        }
        // gtk_container_get_children hands the list to its caller but keeps the widgets, so only
        // the list is freed.
        g_list_free(children);
        return found;
    }

    static inline Platform::DynamicLibrary* library = nullptr;
    GtkWidget* window = nullptr;
    ComPtr<ICoreWebView2Environment> environment;
    ComPtr<ICoreWebView2Controller> controller;
    ComPtr<ICoreWebView2> webView;
    // Every address the handler was asked for, before the query is cut and whether it was answered
    // or not. Nothing clears the list during a test, so the checks look at its last entry or
    // search it.
    std::vector<std::string> requested;
    std::vector<std::string> ranges; // the Range headers of requests, in order
};

TEST_F(WebKitGtkEngine, ExportsTheLoaderFunctionsWithWebKitsVersion) {
    // The file the build makes is the one packaged apps carry.
    const std::string path = VTL_WEBKITGTK_ENGINE_PATH;
    EXPECT_EQ(path.substr(path.rfind('/') + 1), Archive::LinuxEngineLibraryEntryName);
    // The expected text is put together from the version functions of the WebKitGTK this test runs
    // with. The engine has to name that same version in three places: both exported functions and
    // the environment.
    const std::string expected = std::to_string(webkit_get_major_version()) + "." +
                                 std::to_string(webkit_get_minor_version()) + "." +
                                 std::to_string(webkit_get_micro_version());
    for (const char* name : {GetCoreWebView2BrowserVersionStringName,
                             GetAvailableCoreWebView2BrowserVersionStringName}) {
        auto* version = Export<GetCoreWebView2BrowserVersionStringFunction>(name);
        ASSERT_NE(version, nullptr) << name;
        LPWSTR text = nullptr;
        ASSERT_EQ(version(nullptr, &text), S_OK);
        EXPECT_EQ(TakeEngineString(text), expected);
    }
    ASSERT_NO_FATAL_FAILURE(CreateEnvironment());
    LPWSTR text = nullptr;
    ASSERT_EQ(environment->get_BrowserVersionString(&text), S_OK);
    EXPECT_EQ(TakeEngineString(text), expected);
}

TEST_F(WebKitGtkEngine, ServesPagesModulesAndFetchThroughTheRequestHandlerAtFileAddresses) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    std::vector<std::string> starting;
    EventRegistrationToken token{};
    webView->add_NavigationStarting(
        MakeHandler<ICoreWebView2NavigationStartingEventHandler>(
            [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                LPWSTR uri = nullptr;
                args->get_Uri(&uri);
                starting.push_back(TakeEngineString(uri));
                return S_OK;
            })
            .Get(),
        &token);

    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    // JSON.stringify gives undefined for undefined, so this waits until the module has finished
    // its import and its fetch. The page's text is then encoded as JSON a second time on its way
    // here, hence the doubled escapes in the expected value.
    const std::string result = WaitForValue("JSON.stringify(window.moduleResult)");
    EXPECT_EQ(
        result,
        "\"{\\\"answer\\\":42,\\\"type\\\":\\\"application/json; charset=utf-8\\\","
        "\\\"info\\\":{\\\"name\\\":\\\"vantrel\\\"},\\\"origin\\\":\\\"vantrel://app\\\"}\"");

    // Just one entry, although index.html holds an iframe: loading the frame must not raise
    // NavigationStarting. The frame's request still reaches the handler, as the list of addresses
    // below checks.
    EXPECT_EQ(starting, std::vector<std::string>{"file:///index.html"});
    LPWSTR source = nullptr;
    ASSERT_EQ(webView->get_Source(&source), S_OK);
    EXPECT_EQ(TakeEngineString(source), "file:///index.html");
    LPWSTR title = nullptr;
    ASSERT_EQ(webView->get_DocumentTitle(&title), S_OK);
    EXPECT_EQ(TakeEngineString(title), "Start");
    // The order of these requests is not fixed, so each is searched for. js/main.js is expected
    // with its query, since the handler records the address before cutting it.
    for (const char* address :
         {"file:///index.html", "file:///js/main.js?v=3", "file:///js/util.js",
          "file:///data/info.json", "file:///frame.html"}) {
        EXPECT_NE(std::find(requested.begin(), requested.end(), address), requested.end())
            << address;
    }
    // The module ran, so its type was accepted; it travels as a real header.
    Run("fetch('js/util.js').then(r => { window.scriptType = r.headers.get('content-type'); })");
    EXPECT_EQ(WaitForValue("window.scriptType"), "\"application/javascript; charset=utf-8\"");

    // A link to a place in another page asks for that page.
    ASSERT_TRUE(NavigateAndWait("file:///frame.html#part"));
    EXPECT_EQ(requested.back(), "file:///frame.html");
}

TEST_F(WebKitGtkEngine, HandlersReadARequestsRangeAndThePageGetsTheirPartialAnswer) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    Run("fetch('data/info.json', { headers: { Range: 'bytes=0-1' } }).then(async (r) => {"
        " window.partial = [r.status, r.headers.get('content-range'), await r.text()].join('|');"
        " })");
    // The 19 bytes of data/info.json begin with an opening brace and a quote, and these two are
    // the whole partial body. The quote comes back escaped because the result is JSON.
    EXPECT_EQ(WaitForValue("window.partial"), "\"206|bytes 0-1/19|{\\\"\"");
    EXPECT_EQ(ranges, std::vector<std::string>{"bytes=0-1"});
}

TEST_F(WebKitGtkEngine, ALargeAnswerArrivesWhole) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    // The length and three slices stand for the whole text: its start, 16 characters at 2000000
    // and its last 16. A piece lost or doubled before the middle slice would shift what that slice
    // reads. The text is ASCII, so the page's length in UTF-16 units equals size() in bytes.
    Run("fetch('data/large.txt').then(r => r.text()).then(t => {"
        " window.large = [t.length, t.slice(0, 8), t.slice(2000000, 2000016), t.slice(-16)]; })");
    const std::string text = AppFiles.at("data/large.txt").body;
    // Digits and semicolons: JSON strings as they are.
    const std::string expected = "[" + std::to_string(text.size()) + ",\"" + text.substr(0, 8) +
                                 "\",\"" + text.substr(2000000, 16) + "\",\"" +
                                 text.substr(text.size() - 16) + "\"]";
    EXPECT_EQ(WaitForValue("window.large"), expected);
}

using Platform::Gtk::GObjectPtr;

// What a client of the loopback media server gets: status, Content-Range
// and body.
struct Fetched {
    // Stays 0 when no response arrived, which matches none of the statuses the tests expect.
    guint status = 0;
    std::string contentRange;
    std::string body;
};

// Makes one request as an outside client would, with a session of its own. The session is released
// on return, and its connection goes with it; TheMediaServerSurvivesOtherAccountsConnections
// counts on that when it waits for the port to have no connections left.
Fetched FetchOverHttp(const std::string& method, const std::string& address,
                      const std::string& range = {}) {
    GObjectPtr<SoupSession> session(soup_session_new());
    GObjectPtr<SoupMessage> message(soup_message_new(method.c_str(), address.c_str()));
    if (!range.empty()) {
        soup_message_headers_append(soup_message_get_request_headers(message.get()), "Range",
                                    range.c_str());
    }
    // Lives on this stack and is written by the callback through the data pointer, so the wait
    // below has to see done before the function goes on to read it.
    struct Outcome {
        bool done = false;
        GBytes* bytes = nullptr;
    } outcome;
    // Asynchronously: the server answers through this thread's loop.
    soup_session_send_and_read_async(
        session.get(), message.get(), G_PRIORITY_DEFAULT, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* done = static_cast<Outcome*>(data);
            // The error is not asked for: a request that failed gives null bytes, and the caller
            // sees an empty body. Bytes that did arrive belong to this function, which releases
            // them after the copy.
            done->bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, nullptr);
            done->done = true;
        },
        &outcome);
    EXPECT_TRUE(Pump([&] { return outcome.done; })) << address;
    Fetched fetched;
    fetched.status = soup_message_get_status(message.get());
    if (const char* contentRange = soup_message_headers_get_one(
            soup_message_get_response_headers(message.get()), "Content-Range")) {
        fetched.contentRange = contentRange;
    }
    if (outcome.bytes != nullptr) {
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(outcome.bytes, &size));
        // g_bytes_get_data may give null for an empty body, and assign must not be handed a null
        // pointer even with size 0, so an empty literal takes its place.
        fetched.body.assign(data != nullptr ? data : "", size);
        g_bytes_unref(outcome.bytes);
    }
    return fetched;
}

// WebKit's media player takes no custom scheme, so the app's media elements
// are given addresses on a loopback server answered by the same handlers.
TEST_F(WebKitGtkEngine, MediaElementsAreServedFromALoopbackServerByTheSameHandlers) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    // The address is set in three ways: the src property, setAttribute on a source element, and
    // the Audio constructor. Audio must still look like the built-in one, a function whose objects
    // are HTMLAudioElement. The address on another site has to stay as it was written.
    Run("const v = document.createElement('video'); v.src = 'data/info.json';"
        " document.body.appendChild(v);"
        " const s = document.createElement('source'); s.setAttribute('src', 'data/large.txt');"
        " v.appendChild(s);"
        " const other = document.createElement('audio'); other.src = 'https://example.com/a.ogg';"
        " window.media = [v.getAttribute('src'), new Audio('frame.html').src, other.src,"
        "                 typeof Audio, new Audio() instanceof HTMLAudioElement];"
        " setTimeout(() => { window.media.push(s.getAttribute('src')); }, 0);");
    // Five entries are there at once; the sixth, the source element's address, is pushed by the
    // timeout a turn later. Waiting for the length keeps the list from being read too early.
    const std::string json = WaitForValue("window.media.length === 6 ? window.media : undefined");
    // The first group takes the server's origin and a path segment of 64 hexadecimal digits. The
    // two back references demand the very same prefix for the other app files, so one server and
    // one segment have to serve all three.
    const std::regex served(R"(\["(http://127\.0\.0\.1:[0-9]+/[0-9a-f]{64}/)data/info\.json",)"
                            R"("\1frame\.html","https://example\.com/a\.ogg","function",true,)"
                            R"("\1data/large\.txt"\])");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(json, match, served)) << json;
    const std::string prefix = match[1];

    const Fetched part = FetchOverHttp("GET", prefix + "data/info.json", "bytes=0-1");
    EXPECT_EQ(part.status, 206u);
    EXPECT_EQ(part.contentRange, "bytes 0-1/19");
    EXPECT_EQ(part.body, "{\"");
    // The handler saw the part asked for (among the player's own requests).
    EXPECT_NE(std::find(ranges.begin(), ranges.end(), "bytes=0-1"), ranges.end());
    const Fetched large = FetchOverHttp("GET", prefix + "data/large.txt");
    EXPECT_EQ(large.status, 200u);
    // Compared inside EXPECT_TRUE and not with EXPECT_EQ, so a failure prints the size that
    // arrived instead of two texts of 3 MiB.
    EXPECT_TRUE(large.body == AppFiles.at("data/large.txt").body) << large.body.size();
    EXPECT_EQ(FetchOverHttp("HEAD", prefix + "data/info.json").status, 200u);

    // Nothing without the secret, nothing but reading, nothing nobody serves.
    const std::string origin = prefix.substr(0, prefix.find('/', 7) + 1);
    EXPECT_EQ(FetchOverHttp("GET", origin + "data/info.json").status, 404u);
    EXPECT_EQ(FetchOverHttp("POST", prefix + "data/info.json").status, 405u);
    EXPECT_EQ(FetchOverHttp("GET", prefix + "data/missing.json").status, 404u);
}

// The process's sockets.
std::set<std::string> OpenSockets() {
    // A link in /proc/self/fd that stands for a socket reads like "socket:[12345]". Its first
    // eight characters and the closing bracket are dropped (14 - 9 = 5 characters are kept), which
    // leaves the inode "12345", the number /proc/net/tcp lists as well.
    std::set<std::string> sockets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor may be closed between being listed and being read. With an error_code that
        // gives an empty path, which does not match, instead of an exception.
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error);
        if (target.starts_with("socket:[")) {
            sockets.insert(target.substr(8, target.size() - 9));
        }
    }
    return sockets;
}

// The connections the process holds open on its side of the port.
std::size_t ConnectionsAt(unsigned port) {
    // The system's table writes a port as four upper-case hexadecimal digits behind the address:
    // 8080 becomes ":1F90". With the terminating null that takes six of the eight characters.
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ":%04X", port);
    const std::set<std::string> ours = OpenSockets();
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line of the table holds the column headings.
    std::getline(table, line);
    std::size_t count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string local, state, inode, skipped;
        fields >> skipped >> local >> skipped >> state;
        // Behind the state come the queues, the timer, the retransmissions, the user and the
        // timeout, and then the inode. Each round overwrites the variable, so after six of them it
        // holds the inode.
        for (int i = 0; i < 6; ++i) {
            fields >> inode;
        }
        constexpr std::string_view Listening = "0A";
        // Three conditions pick the server's connections. The port must be the local one, as a
        // client in this process has it as the remote one. The listening socket itself does not
        // count. The inode must be among our descriptors, which leaves out other processes and
        // connections still waiting to be accepted.
        count += local.ends_with(suffix) && state != Listening && ours.contains(inode) ? 1 : 0;
    }
    return count;
}

// The status line the server answers a request of our own making with.
std::string StatusLineFor(unsigned port, const std::string& request) {
    // A bare socket, because an HTTP library would add a Host header of its own, and the callers
    // need to send a foreign one or none at all. A failed connection or a short send leaves the
    // answer empty, which matches no status line.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
        send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[256];
        const ssize_t read = recv(socket, buffer, sizeof buffer, 0);
        // recv gives 0 when the server has closed the connection and -1 on an error; both become
        // an empty answer, and no negative length reaches assign.
        answer.assign(buffer, read > 0 ? static_cast<std::size_t>(read) : 0);
    }
    close(socket);
    return answer.substr(0, answer.find("\r\n"));
}

// Any local account can reach the loopback port: a flood of connections
// left before their headers end is taken in at once, costs the process no
// descriptor for long and does not keep the page's own requests out, and a
// page of another site reaching the port by a name of its own is turned
// away.
TEST_F(WebKitGtkEngine, TheMediaServerSurvivesOtherAccountsConnections) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    // A source element outside the document loads nothing: the server has
    // no connection but those of the test.
    Run("const source = document.createElement('source'); source.src = 'data/info.json';"
        " window.media = source.src;");
    const std::string served = WaitForValue("window.media");
    // The match holds iterators into served, not copies, so served has to be a named string that
    // outlives it. Its size of 3 counts the whole match, the port, and the path segment with both
    // of its slashes.
    const std::smatch match = [&] {
        std::smatch found;
        std::regex_search(served, found, std::regex(R"(127\.0\.0\.1:([0-9]+)(/[0-9a-f]{64}/))"));
        return found;
    }();
    ASSERT_EQ(match.size(), 3u) << served;
    const unsigned port = static_cast<unsigned>(std::stoul(match[1]));
    const std::string prefix = "http://127.0.0.1:" + match[1].str() + match[2].str();
    ASSERT_EQ(FetchOverHttp("GET", prefix + "data/info.json").status, 200u);
    // Its connection ended, so that the flood takes every place.
    ASSERT_TRUE(Pump([&] { return ConnectionsAt(port) == 0; }));
    // Taken while the server holds no connection. The count after the flood is compared with this
    // one, so descriptors left open by it would show.
    const std::size_t sockets = OpenSockets().size();

    // The flood stays open while the page asks for its media.
    const std::string portText = std::to_string(port);
    // The helper prints how many of the 2000 connections were made and then holds them until its
    // standard input ends. That is far more than the 64 the server may hold at a time.
    const char* argv[] = {VTL_HALF_OPEN_CONNECTIONS, portText.c_str(), "2000", nullptr};
    GPid flood = 0;
    int floodInput = -1;
    int floodOutput = -1;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the child for the waitpid below. Without it GLib would see
    // to the child itself, and there would be no exit status to check.
    ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr,
                                         G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &flood,
                                         &floodInput, &floodOutput, nullptr, nullptr));
    // Holding this end open keeps the helper alive with its connections; closing it is the sign
    // for it to leave.
    Platform::Gtk::FileDescriptor input(floodInput);
    const Platform::Gtk::FileDescriptor output(floodOutput);
    std::string connected;
    char byte = 0;
    // Reads up to the end of the line, since the pipe itself stays open while the helper waits.
    // These reads block the thread, so its UI loop does not run until the number has come.
    while (read(output.get(), &byte, 1) == 1 && byte != '\n') {
        connected += byte;
    }
    // Every one at once, however fast the server takes them from the queue.
    EXPECT_EQ(connected, "2000") << "the system queues at most "
                                 << std::ifstream("/proc/sys/net/core/somaxconn").rdbuf()
                                 << " connections for a listener";
    // The page's own request, behind them all, is answered.
    EXPECT_EQ(FetchOverHttp("GET", prefix + "data/info.json").status, 200u);
    // Never more than the server's share of descriptors, so the process can
    // still open files meanwhile.
    EXPECT_LE(ConnectionsAt(port), 64u);
    const int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(file, 0);
    close(file);
    // Those still waiting for the rest of their headers are let go of in a
    // few seconds, while their client still holds them.
    EXPECT_TRUE(Pump([&] { return ConnectionsAt(port) == 0; }))
        << ConnectionsAt(port) << " connections open";

    // This ends the helper's standard input. It has to come before waitpid, which would otherwise
    // wait for a helper that is itself waiting.
    input.reset();
    int status = -1;
    EXPECT_EQ(waitpid(flood, &status, 0), flood);
    g_spawn_close_pid(flood);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // At most as many as before, not exactly as many: a socket counted at the start may have been
    // closed since for reasons of its own.
    EXPECT_LE(OpenSockets().size(), sockets);
    EXPECT_EQ(FetchOverHttp("GET", prefix + "data/info.json").status, 200u);

    const std::string path = match[2].str() + "data/info.json";
    // The path is the right one, digits included, and only the host name is foreign. The refusal
    // can therefore come from nothing but the Host header.
    EXPECT_EQ(StatusLineFor(port, "GET " + path + " HTTP/1.1\r\nHost: rebound.example:" + portText +
                                      "\r\n\r\n"),
              "HTTP/1.1 421 Misdirected Request");
    // No Host at all: refused, by libsoup itself or by the check.
    EXPECT_TRUE(StatusLineFor(port, "GET " + path + " HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 4"));
}

TEST_F(WebKitGtkEngine, AnAddressNobodyAnswersIsNotFoundForFetchAndFailsANavigation) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    // As from a web server: the page's fetch resolves, so it can probe.
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    // The second function given to then records a rejection as well. A fetch that rejects shows
    // its error in the comparison at once, instead of leaving window.missing undefined until the
    // wait runs out.
    Run("fetch('data/missing.json').then(async (r) => {"
        " window.missing = [r.status, r.ok, r.statusText, (await r.text()).length].join('|'); },"
        " (e) => { window.missing = String(e); })");
    EXPECT_EQ(WaitForValue("window.missing"), "\"404|false|Not Found|0\"");
    EXPECT_EQ(requested.back(), "file:///data/missing.json");

    // A navigation differs from the fetch above: it does not settle on a 404 but completes without
    // success. The last recorded address shows that the handler was asked and gave no answer.
    EXPECT_FALSE(NavigateAndWait("file:///missing.html"));
    EXPECT_EQ(requested.back(), "file:///missing.html");
}

TEST_F(WebKitGtkEngine, ExecuteScriptCompletesWithTheResultAsJson) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///frame.html"));
    // An undefined result and a failed script both read "null"; the error code tells them apart,
    // S_OK for the first and E_FAIL for a thrown error or a text that does not parse. The umlaut
    // goes through the conversion to wide text and back and must return unescaped.
    const struct {
        const char* script;
        HRESULT error;
        const char* json;
    } cases[] = {
        {"1 + 1", S_OK, "2"},
        {"'a' + \"\\\"b\"", S_OK, "\"a\\\"b\""},
        {"({ list: [1, null, true], text: 'ü' })", S_OK, "{\"list\":[1,null,true],\"text\":\"ü\"}"},
        {"undefined", S_OK, "null"},
        {"throw new Error('no')", E_FAIL, "null"},
        {"this is not script", E_FAIL, "null"},
    };
    for (const auto& test : cases) {
        const ScriptResult result = Run(test.script);
        EXPECT_EQ(result.error, test.error) << test.script;
        EXPECT_EQ(result.json, test.json) << test.script;
    }
}

TEST_F(WebKitGtkEngine, WebMessagesTravelBothWaysWithTheirFileSource) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    struct Message {
        std::string source;
        std::string json;
        // Stays empty when TryGetWebMessageAsString refuses the message, as it must for the object
        // the page posts first; for a posted string it holds the plain text without the quotes of
        // its JSON.
        std::optional<std::string> text;
    };
    std::vector<Message> messages;
    EventRegistrationToken token{};
    ASSERT_EQ(
        webView->add_WebMessageReceived(
            MakeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
                [&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                    LPWSTR source = nullptr;
                    LPWSTR json = nullptr;
                    LPWSTR text = nullptr;
                    args->get_Source(&source);
                    args->get_WebMessageAsJson(&json);
                    Message message{TakeEngineString(source), TakeEngineString(json), std::nullopt};
                    if (SUCCEEDED(args->TryGetWebMessageAsString(&text))) {
                        message.text = TakeEngineString(text);
                    }
                    messages.push_back(message);
                    return S_OK;
                })
                .Get(),
            &token),
        S_OK);
    ASSERT_TRUE(NavigateAndWait("file:///echo.html"));

    // Page to native: the posts of one task, in order, a burst longer than
    // one hand-over among them; what has no JSON form is not sent.
    Run("chrome.webview.postMessage({ id: 1, text: 'a\"b' }); chrome.webview.postMessage(() => 1);"
        "chrome.webview.postMessage('plain');"
        "for (let i = 0; i < 150; i++) chrome.webview.postMessage(i);");
    // One object, the text 'plain' and 150 numbers make 152. The function posted between the first
    // two has no JSON form and must leave no gap, so the numbers start at index 2.
    ASSERT_TRUE(Pump([&] { return messages.size() == 152; }));
    EXPECT_EQ(messages[0].source, "file:///echo.html");
    EXPECT_EQ(messages[0].json, "{\"id\":1,\"text\":\"a\\\"b\"}");
    EXPECT_FALSE(messages[0].text.has_value());
    EXPECT_EQ(messages[1].json, "\"plain\"");
    EXPECT_EQ(messages[1].text, "plain");
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(messages[2 + i].json, std::to_string(i));
        EXPECT_EQ(messages[2 + i].source, "file:///echo.html");
    }
    messages.clear();

    // Native to page: the listener gets the parsed object and echoes it.
    ASSERT_EQ(webView->PostWebMessageAsJson(u"{\"uuid\":\"u-1\",\"result\":[1,2]}"), S_OK);
    ASSERT_TRUE(Pump([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0].json, "{\"echo\":{\"uuid\":\"u-1\",\"result\":[1,2]}}");

    // Text that is not JSON never reaches the page.
    EXPECT_EQ(webView->PostWebMessageAsJson(u"{\"a\":1}); alert(1"), E_INVALIDARG);

    // A removed listener hears nothing more.
    Run("chrome.webview.removeEventListener('message', window.echo)");
    ASSERT_EQ(webView->PostWebMessageAsJson(u"7"), S_OK);
    ASSERT_EQ(webView->PostWebMessageAsString(u"last"), S_OK);
    // A message that must not come gives nothing to wait for. The condition is never true, so the
    // loop simply runs for half a second and gives a wrong delivery the time to show.
    Platform::UiThread::PumpUntil([] { return false; }, 500ms);
    // The page received just the object with the uuid. The refused text, the 7 and "last" must not
    // be among what it heard, and the one echo in messages says the same from the other side.
    EXPECT_EQ(Run("window.received.length").json, "1");
    EXPECT_EQ(messages.size(), 1u);
}

// A page that handles the rejection of a window.vtl call, however it does,
// hears of no unhandled rejection (WebKit's console reports exactly these).
TEST_F(WebKitGtkEngine, AHandledRejectionOfAPageObjectCallIsNeverReportedAsUnhandled) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    const std::string pageObject =
        Platform::LoadEmbeddedResource("VTL_EXTERNAL_JAVASCRIPT").value_or("");
    ASSERT_FALSE(pageObject.empty());
    // The recorder of unhandled rejections is part of the same injected script as the page object,
    // so it listens before any script of the page has run.
    ASSERT_EQ(webView->AddScriptToExecuteOnDocumentCreated(
                  ToWide(pageObject + "\nwindow.unhandled = [];"
                                      "window.addEventListener('unhandledrejection', "
                                      "e => window.unhandled.push(String(e.reason)));")
                      .c_str(),
                  nullptr),
              S_OK);
    std::vector<std::string> calls;
    const EventRegistrationToken token = RecordMessages(calls);
    ASSERT_TRUE(NavigateAndWait("file:///blank.html"));

    // Four ways to handle a rejection, each adding one to settled: catch, the second function of
    // then, await inside try, and catch behind a finally. The last promise is handled by nobody;
    // its report proves that the recorder works at all.
    Run("window.settled = 0; const settled = () => { window.settled++; };"
        "vtl.files.fileExists({}).catch(settled);"
        "vtl.files.fileExists({}).then(() => {}, settled);"
        "(async () => { try { await vtl.files.fileExists({}); } catch (e) { settled(); } })();"
        "vtl.files.fileExists({}).finally(() => {}).catch(settled);"
        "Promise.reject('left-unhandled');");
    ASSERT_TRUE(Pump([&] { return calls.size() == 4; }));
    // Answered as the runtime answers a call without its argument, after
    // the page's task, as the runtime's answers come.
    const std::regex uuid("\"uuid\":\"([^\"]+)\"");
    // Each call posted a message with a uuid of its own, and the answer has to carry the same one
    // to settle the right promise. With success false the promise is rejected, which is the case
    // under test.
    for (const std::string& call : calls) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(call, match, uuid)) << call;
        ASSERT_EQ(webView->PostWebMessageAsJson(
                      ToWide("{\"uuid\":\"" + match[1].str() +
                             "\",\"success\":false,\"result\":\"Missing filePath\"}")
                          .c_str()),
                  S_OK);
    }
    EXPECT_EQ(WaitForValue("window.settled === 4 ? true : undefined"), "true");
    // Rejections are reported once their task's microtasks have run; a turn
    // of the page's loop later every report has come.
    EXPECT_EQ(WaitForValue("window.unhandled.length > 0 ? true : undefined"), "true");
    Run("new Promise(resolve => setTimeout(resolve, 100))");
    // The wait above ends with the first report, which may be the expected one. Running on gives
    // reports for the four handled calls the time to arrive, so that the comparison of the whole
    // list means something.
    Platform::UiThread::PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(Run("window.unhandled").json, "[\"left-unhandled\"]");
    webView->remove_WebMessageReceived(token);
}

TEST_F(WebKitGtkEngine, AnswersOfOneTurnArriveInOrderEachAsItsOwnEventWithScriptsInPlace) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    std::vector<std::string> echoes;
    const EventRegistrationToken token = RecordMessages(echoes);
    ASSERT_TRUE(NavigateAndWait("file:///echo.html"));
    // Behind the page's echo, a listener that throws at every message and
    // one that records.
    Run("window.seen = []; window.thrown = 0;"
        "chrome.webview.addEventListener('message', () => { window.thrown++; throw new "
        "Error('listener'); });"
        "chrome.webview.addEventListener('message', e => window.seen.push(e.data));");

    // All in one turn of the loop, a script among the answers.
    std::vector<std::string> answers = {"1", "\"two\"", "{\"n\":3}"};
    // Nothing runs the loop between these calls, so 503 answers and one script are waiting
    // together when it next turns. The vector holds each answer as JSON, which is why the string
    // "two" stands there in quotes.
    EXPECT_EQ(webView->PostWebMessageAsJson(u"1"), S_OK);
    EXPECT_EQ(webView->PostWebMessageAsString(u"two"), S_OK);
    EXPECT_EQ(webView->ExecuteScript(u"window.seen.push('script')", nullptr), S_OK);
    EXPECT_EQ(webView->PostWebMessageAsJson(u"{\"n\":3}"), S_OK);
    for (int i = 0; i < 500; ++i) {
        answers.push_back(std::to_string(i));
        EXPECT_EQ(webView->PostWebMessageAsJson(ToWide(answers.back()).c_str()), S_OK);
    }

    // The script was started between the second and the third answer, so the list has to read
    // [1,"two","script",{"n":3},0,1, and so on up to 499]. The echoes hold the answers alone, as
    // the script posts no message.
    std::string seen = "[" + answers[0] + "," + answers[1] + ",\"script\"";
    std::vector<std::string> expectedEchoes;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i >= 2) {
            seen += "," + answers[i];
        }
        expectedEchoes.push_back("{\"echo\":" + answers[i] + "}");
    }
    seen += "]";
    // At least as many, not exactly as many: a surplus echo then still ends the wait and shows in
    // the comparison that follows.
    ASSERT_TRUE(Pump([&] { return echoes.size() >= answers.size(); }));
    EXPECT_EQ(echoes, expectedEchoes);
    EXPECT_EQ(Run("window.seen").json, seen);
    // One throw for each of the 503 answers. Each answer was thus an event of its own, and the
    // listener that threw kept neither the next answer nor the recorder registered behind it from
    // being called.
    EXPECT_EQ(Run("window.thrown").json, std::to_string(answers.size()));
    webView->remove_WebMessageReceived(token);
}

// What a handler sends while the page's message is being handled leaves
// when the event is over, what it sends later in a turn of its own: the
// page sees one stream, in the order sent, scripts in their place, each
// answer the value JSON.parse gives, as literals or, for a "__proto__"
// member or deep nesting, as texts.
TEST_F(WebKitGtkEngine, AnswersSentInsideTheMessageEventKeepTheirPlaceAmongTheOthers) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    const std::u16string deep = std::u16string(1000, u'[') + std::u16string(1000, u']');
    const auto post = [this](const std::u16string& json) {
        EXPECT_EQ(webView->PostWebMessageAsJson(json.c_str()), S_OK);
    };
    // JSON.parse makes "__proto__" an ordinary own member, while an object literal with that key
    // sets the prototype instead. An answer passed on as a literal would lose the member, and
    // JSON.stringify in the page would show an empty object.
    const std::u16string proto = u"{\"__proto__\": {\"own\": true}}";
    EventRegistrationToken token{};
    ASSERT_EQ(webView->add_WebMessageReceived(
                  MakeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
                      [&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                          LPWSTR json = nullptr;
                          args->get_WebMessageAsJson(&json);
                          const std::string message = TakeEngineString(json);
                          if (message == "\"first\"") {
                              post(u"\"inline-1\"");
                              webView->ExecuteScript(u"window.seen.push('script')", nullptr);
                              post(proto);
                              // This runs in a later turn of the loop, so its five entries must
                              // come behind what the handler of "second" sends. It captures by
                              // reference; the wait for all ten entries keeps the test's variables
                              // alive until it has run.
                              Platform::UiThread::Post([&] {
                                  post(u"{\"n\": [1, \"two\", {\"m\": null}]}");
                                  webView->ExecuteScript(u"window.seen.push('script-2')", nullptr);
                                  post(proto);
                                  post(deep);
                                  post(u"\"later\"");
                              });
                          } else if (message == "\"second\"") {
                              post(deep);
                              post(u"\"inline-2\"");
                          }
                          return S_OK;
                      })
                      .Get(),
                  &token),
              S_OK);
    ASSERT_TRUE(NavigateAndWait("file:///blank.html"));
    // An array is recorded just as 'deep', so that its thousand levels need not travel back.
    // Objects are recorded as their JSON text, which makes an own "__proto__" member visible.
    Run("window.seen = []; chrome.webview.addEventListener('message', e => "
        "window.seen.push(Array.isArray(e.data) ? 'deep' : typeof e.data === 'object' ? "
        "JSON.stringify(e.data) : e.data));"
        "chrome.webview.postMessage('first'); chrome.webview.postMessage('second');");
    const std::string own = "\"{\\\"__proto__\\\":{\\\"own\\\":true}}\"";
    // Ten entries: three from the handling of "first", two from that of "second" and five from the
    // later turn. Both messages are posted in one task of the page, and the order within each
    // group is the order of the calls.
    EXPECT_EQ(WaitForValue("window.seen.length === 10 ? window.seen : undefined"),
              "[\"inline-1\",\"script\"," + own +
                  ",\"deep\",\"inline-2\",\"{\\\"n\\\":[1,\\\"two\\\",{\\\"m\\\":null}]}\","
                  "\"script-2\"," +
                  own + ",\"deep\",\"later\"]");
    webView->remove_WebMessageReceived(token);
}

TEST_F(WebKitGtkEngine, AnswersPostedBeforeANavigationStayWithTheirDocument) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    std::vector<std::string> echoes;
    const EventRegistrationToken token = RecordMessages(echoes);
    // Two ways to leave a document right after an answer was posted to it: a navigation to another
    // address and a reload. The queries keep the two rounds apart in the messages of a failure.
    for (const char* next : {"file:///echo.html?navigated", "file:///echo.html?reloaded"}) {
        ASSERT_TRUE(NavigateAndWait("file:///echo.html"));
        echoes.clear();
        // The loop does not run between this call and the navigation or reload, so the answer is
        // still on its way when the document is told to go.
        ASSERT_EQ(webView->PostWebMessageAsString(u"old"), S_OK);
        if (std::string(next).ends_with("reloaded")) {
            ASSERT_EQ(webView->Reload(), S_OK);
        } else {
            ASSERT_TRUE(NavigateAndWait(next)) << next;
        }
        Platform::UiThread::PumpUntil([] { return false; }, 300ms);
        EXPECT_EQ(WaitForValue("document.readyState === 'complete' ? window.received : undefined"),
                  "[]")
            << next;
        // Exactly one echo: the old document received the answer before it went. The empty list
        // above shows that the new document, which runs the same listener, did not receive it
        // again.
        EXPECT_EQ(echoes, std::vector<std::string>{"{\"echo\":\"old\"}"}) << next;
    }
    webView->remove_WebMessageReceived(token);
}

TEST_F(WebKitGtkEngine, OnlyTheAppsTopDocumentReachesTheHandler) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    std::vector<std::string> messages;
    const EventRegistrationToken token = RecordMessages(messages);
    ASSERT_TRUE(NavigateAndWait("file:///echo.html"));

    // A cross-origin frame tries every way it has, then says so to the top
    // page through window.postMessage, which relays it.
    const std::string attempt =
        "const tried = [];"
        "const handlers = window.webkit && window.webkit.messageHandlers;"
        "for (const name of handlers ? Object.getOwnPropertyNames(handlers) : []) {"
        "  try { handlers[name].postMessage('from-frame'); tried.push(name); } catch (e) {} }"
        "try { parent.chrome.webview.postMessage('from-frame'); tried.push('parent'); } catch (e) "
        "{}"
        "try { window.chrome.webview.postMessage('from-frame'); tried.push('own'); } catch (e) {}"
        "parent.postMessage(JSON.stringify(tried), '*');";
    // A document at a data: address has an origin of its own, foreign to the page, so the frame
    // cannot reach into its parent. It can only call window.postMessage, and the page passes on
    // what it hears as "relayed".
    Run("window.addEventListener('message', e => chrome.webview.postMessage({ relayed: e.data }));"
        "const frame = document.createElement('iframe');"
        "frame.src = 'data:text/html,' + encodeURIComponent(`<script>" +
        attempt +
        "</script>`);"
        "document.body.appendChild(frame);");
    ASSERT_TRUE(Pump([&] { return !messages.empty(); }));
    Platform::UiThread::PumpUntil([] { return false; }, 300ms);
    // The relayed text "[]" is the frame's list of the ways that worked, an empty one. A way that
    // got through would have added its name to the list or brought a 'from-frame' message of its
    // own.
    EXPECT_EQ(messages, std::vector<std::string>{"{\"relayed\":\"[]\"}"});

    // The page's own window.open of an app address opens no window here: it
    // goes to the runtime as a new-window request, which says who asked.
    EXPECT_EQ(Run("window.open('file:///echo.html') === null && "
                  "window.open(new URL('echo.html', location.href).href) === null")
                  .json,
              "true");

    // Nor has a foreign document in the view itself, and an answer sent
    // there shows it nothing, not even an error naming the dispatcher.
    ASSERT_TRUE(NavigateAndWait(
        "data:text/html,<script>window.errors = []; window.addEventListener('error', e => "
        "window.errors.push(String(e.message)));</script>"));
    EXPECT_EQ(Run("!!(window.chrome && window.chrome.webview)").json, "false");
    ASSERT_EQ(webView->PostWebMessageAsJson(u"{\"uuid\":\"u-1\"}"), S_OK);
    // An error thrown on purpose shows that the recorder works. As it must be the one entry in the
    // list, it also shows that the answer posted before it raised none.
    Run("setTimeout(() => { throw new Error('seen'); })");
    EXPECT_EQ(WaitForValue("window.errors.length ? window.errors : undefined"),
              "[\"Error: seen\"]");
    webView->remove_WebMessageReceived(token);
}

TEST_F(WebKitGtkEngine, DocumentCreatedScriptRunsFirstAndInTheTopFrameOnly) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    std::string scriptId;
    ASSERT_EQ(webView->AddScriptToExecuteOnDocumentCreated(
                  u"window.order = ['injected']; window.injectedSawWebView = !!(window.chrome && "
                  u"chrome.webview);",
                  MakeHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
                      [&](HRESULT error, LPCWSTR id) {
                          EXPECT_EQ(error, S_OK);
                          scriptId = FromWide(id);
                          return S_OK;
                      })
                      .Get()),
              S_OK);
    ASSERT_TRUE(Pump([&] { return !scriptId.empty(); }));

    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    // The page's script appends to the list it finds, so this order proves that the injected
    // script ran first. Had it run second, it would have replaced the list, leaving "injected"
    // alone.
    EXPECT_EQ(Run("JSON.stringify(window.order)").json, "\"[\\\"injected\\\",\\\"page\\\"]\"");
    EXPECT_EQ(Run("window.injectedSawWebView && window.hadWebView").json, "true");
    // A comparison that is false would come back as "false", which WaitForValue takes for a value.
    // Turned into undefined it is waited on until the frame has loaded.
    WaitForValue("window.frames[0].document.readyState === 'complete' || undefined");
    EXPECT_EQ(Run("[typeof window.frames[0].order, typeof window.frames[0].chrome]").json,
              "[\"undefined\",\"undefined\"]");

    // The removal is checked on a new document: index.html loaded again has "page" alone in its
    // list, since nothing set up the list beforehand.
    ASSERT_EQ(webView->RemoveScriptToExecuteOnDocumentCreated(ToWide(scriptId).c_str()), S_OK);
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    EXPECT_EQ(Run("JSON.stringify(window.order)").json, "\"[\\\"page\\\"]\"");
}

TEST_F(WebKitGtkEngine, NavigationEventsComeInOrderWithHistoryAndTitle) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    std::vector<std::string> events;
    auto record = [&events](const char* name) { events.push_back(name); };
    EventRegistrationToken token{};
    webView->add_NavigationStarting(
        MakeHandler<ICoreWebView2NavigationStartingEventHandler>(
            [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
                // The comma operator calls record and then gives S_OK as the handler's result.
                return record("starting"), S_OK;
            })
            .Get(),
        &token);
    webView->add_SourceChanged(MakeHandler<ICoreWebView2SourceChangedEventHandler>(
                                   [&](ICoreWebView2*, ICoreWebView2SourceChangedEventArgs*) {
                                       return record("source"), S_OK;
                                   })
                                   .Get(),
                               &token);
    webView->add_ContentLoading(MakeHandler<ICoreWebView2ContentLoadingEventHandler>(
                                    [&](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                        return record("content"), S_OK;
                                    })
                                    .Get(),
                                &token);
    webView->add_HistoryChanged(
        MakeHandler<ICoreWebView2HistoryChangedEventHandler>([&](ICoreWebView2*, IUnknown*) {
            return record("history"), S_OK;
        }).Get(),
        &token);
    webView->add_DocumentTitleChanged(
        MakeHandler<ICoreWebView2DocumentTitleChangedEventHandler>([&](ICoreWebView2*, IUnknown*) {
            return record("title"), S_OK;
        }).Get(),
        &token);

    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    // The index of the first event of that name, or the number of events when none came. An event
    // that is missing thus fails the comparison with the size below.
    auto position = [&events](const char* name) {
        return std::find(events.begin(), events.end(), name) - events.begin();
    };
    for (const char* name : {"starting", "source", "content", "history", "title"}) {
        EXPECT_LT(position(name), static_cast<std::ptrdiff_t>(events.size())) << name;
    }
    // Of the order, only this much is demanded: the navigation starts before content loads. The
    // other events must come, but their places are left open.
    EXPECT_LT(position("starting"), position("content"));

    ASSERT_TRUE(NavigateAndWait("file:///frame.html"));
    BOOL canGoBack = FALSE;
    ASSERT_EQ(webView->get_CanGoBack(&canGoBack), S_OK);
    EXPECT_TRUE(canGoBack);
    ASSERT_EQ(webView->GoBack(), S_OK);
    // GoBack returns before the earlier page is there, so the source is asked for again and again
    // until it names that page.
    ASSERT_TRUE(Pump([&] {
        LPWSTR source = nullptr;
        webView->get_Source(&source);
        return TakeEngineString(source) == "file:///index.html";
    }));
}

TEST_F(WebKitGtkEngine, AHandlerRemovedWhileItsEventIsRaisedIsNotCalled) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    // Its destructor takes the remaining handler off the web view. As a local it goes before
    // TearDown releases the view, and that order must be kept.
    Testing::RemovalDuringRaise handlers(webView.Get());
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    ASSERT_TRUE(NavigateAndWait("file:///frame.html"));
    // One "first" for each of the two navigations and no "second". The second handler was still
    // registered when the first event was raised, but the first handler removed it before its turn
    // came.
    EXPECT_EQ(handlers.calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(WebKitGtkEngine, DialogsPermissionsAndNewWindowsGoToTheHandlers) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ComPtr<ICoreWebView2Settings> settings;
    ASSERT_EQ(webView->get_Settings(settings.Put()), S_OK);
    ASSERT_EQ(settings->put_AreDefaultScriptDialogsEnabled(FALSE), S_OK);
    std::vector<std::string> dialogs;
    EventRegistrationToken token{};
    webView->add_ScriptDialogOpening(
        MakeHandler<ICoreWebView2ScriptDialogOpeningEventHandler>(
            [&](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
                LPWSTR message = nullptr;
                LPWSTR uri = nullptr;
                args->get_Message(&message);
                args->get_Uri(&uri);
                dialogs.push_back(TakeEngineString(message) + " @ " + TakeEngineString(uri));
                // The text is set for both kinds of dialog, but only prompt returns it. confirm
                // reports the Accept as true, so the script's result is [true,"typed"].
                args->put_ResultText(u"typed");
                args->Accept();
                return S_OK;
            })
            .Get(),
        &token);
    std::vector<std::pair<COREWEBVIEW2_PERMISSION_KIND, std::string>> permissions;
    webView->add_PermissionRequested(
        MakeHandler<ICoreWebView2PermissionRequestedEventHandler>(
            [&](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                COREWEBVIEW2_PERMISSION_KIND kind{};
                LPWSTR uri = nullptr;
                args->get_PermissionKind(&kind);
                args->get_Uri(&uri);
                permissions.emplace_back(kind, TakeEngineString(uri));
                args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
                return S_OK;
            })
            .Get(),
        &token);
    std::vector<std::string> newWindows;
    webView->add_NewWindowRequested(
        MakeHandler<ICoreWebView2NewWindowRequestedEventHandler>(
            [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                LPWSTR uri = nullptr;
                args->get_Uri(&uri);
                newWindows.push_back(TakeEngineString(uri));
                // The request is marked as dealt with, so no window opens, and the page's
                // window.open returns null.
                args->put_Handled(TRUE);
                return S_OK;
            })
            .Get(),
        &token);
    ASSERT_TRUE(NavigateAndWait("file:///frame.html"));

    EXPECT_EQ(Run("[confirm('sure?'), prompt('name?', 'x')]").json, "[true,\"typed\"]");
    EXPECT_EQ(dialogs, (std::vector<std::string>{"sure? @ file:///frame.html",
                                                 "name? @ file:///frame.html"}));

    Run("Notification.requestPermission().then(p => { window.permission = p; })");
    EXPECT_EQ(WaitForValue("window.permission"), "\"granted\"");
    ASSERT_EQ(permissions.size(), 1u);
    EXPECT_EQ(permissions[0].first, COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS);
    EXPECT_EQ(permissions[0].second, "file:///frame.html");

    EXPECT_EQ(Run("window.open('page2.html') === null").json, "true");
    EXPECT_EQ(newWindows, std::vector<std::string>{"file:///page2.html"});
}

TEST_F(WebKitGtkEngine, ShortcutKeysReachTheHostBeforeThePage) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///frame.html"));
    std::vector<std::pair<UINT, COREWEBVIEW2_KEY_EVENT_KIND>> offered;
    EventRegistrationToken token{};
    controller->add_AcceleratorKeyPressed(
        MakeHandler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
            [&](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                UINT key = 0;
                COREWEBVIEW2_KEY_EVENT_KIND kind{};
                args->get_VirtualKey(&key);
                args->get_KeyEventKind(&kind);
                offered.emplace_back(key, kind);
                // Only S is taken by the host. For the plus key Handled is set to false, so that
                // shortcut goes on to the engine's zoom control, which the second half of the test
                // needs.
                args->put_Handled(key == 'S');
                return S_OK;
            })
            .Get(),
        &token);
    int zoomChanges = 0;
    controller->add_ZoomFactorChanged(
        MakeHandler<ICoreWebView2ZoomFactorChangedEventHandler>([&](ICoreWebView2Controller*,
                                                                    IUnknown*) {
            ++zoomChanges;
            return S_OK;
        }).Get(),
        &token);

    WebKitWebView* view = FindWebKitView(window);
    ASSERT_NE(view, nullptr);
    auto press = [&](guint keyval, GdkModifierType state) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // gdk_event_free gives up a reference to the event's window, so the event needs one of its
        // own. Without g_object_ref the view's window would lose a reference that others rely on.
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view))));
        event->key.keyval = keyval;
        event->key.state = state;
        // A newly made event names no device, so the keyboard of the display's default seat is
        // entered here.
        gdk_event_set_device(
            event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        gboolean taken = gtk_widget_event(GTK_WIDGET(view), event);
        gdk_event_free(event);
        return taken != FALSE;
    };
    EXPECT_TRUE(press(GDK_KEY_s, GDK_CONTROL_MASK)) << "the host took Ctrl+S";
    EXPECT_EQ(offered, (std::vector<std::pair<UINT, COREWEBVIEW2_KEY_EVENT_KIND>>{
                           {'S', COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN}}));
    offered.clear();
    EXPECT_TRUE(press(GDK_KEY_plus, GDK_CONTROL_MASK)) << "the zoom control took Ctrl++";
    // The host was asked about this key as well, once and before the zoom changed hands: it
    // declined, and one zoom change to a factor above 1.0 followed.
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(zoomChanges, 1);
    double zoom = 0;
    controller->get_ZoomFactor(&zoom);
    EXPECT_GT(zoom, 1.0);
}

TEST_F(WebKitGtkEngine, CapturesThePageAsPngAndJpeg) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///frame.html"));
    const struct {
        COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT format;
        std::vector<std::uint8_t> signature;
    } cases[] = {
        {COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG, {0x89, 'P', 'N', 'G'}},
        {COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG, {0xFF, 0xD8, 0xFF}},
    };
    for (const auto& test : cases) {
        // A fresh stream for each format, so no bytes of the first image can pass for the start of
        // the second.
        ComPtr<IStream> stream = Engine::CreateMemoryStream();
        HRESULT result = NotYet;
        ASSERT_EQ(webView->CapturePreview(
                      test.format, stream.Get(),
                      MakeHandler<ICoreWebView2CapturePreviewCompletedHandler>([&](HRESULT error) {
                          result = error;
                          return S_OK;
                      }).Get()),
                  S_OK);
        ASSERT_TRUE(Pump([&] { return result != NotYet; }));
        ASSERT_EQ(result, S_OK);
        // Writing the image moved the stream's position to its end. Without the way back to 0
        // there would be nothing left to read.
        LARGE_INTEGER start{};
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        const std::vector<std::uint8_t> bytes = Engine::ReadToEnd(stream.Get());
        // This form of std::equal is given no end for its second range, so the capture has to be
        // longer than the signature before the two are compared.
        ASSERT_GT(bytes.size(), test.signature.size());
        EXPECT_TRUE(std::equal(test.signature.begin(), test.signature.end(), bytes.begin()));
    }
}

TEST_F(WebKitGtkEngine, PlacesTheViewAtItsBoundsWithoutHoldingItsParentOpen) {
    const struct {
        const char* name;
        GtkWidget* (*create)();
    } parents[] = {
        {"fixed", [] { return gtk_fixed_new(); }},
        {"box", [] { return gtk_box_new(GTK_ORIENTATION_VERTICAL, 0); }},
    };
    // The two containers place their children differently: a GtkFixed puts them at coordinates, a
    // GtkBox shares out its room among them. The view has to be at its bounds in both.
    for (const auto& kind : parents) {
        SCOPED_TRACE(kind.name);
        GtkWidget* parent = kind.create();
        gtk_container_add(GTK_CONTAINER(window), parent);
        gtk_widget_show(parent);
        ASSERT_NO_FATAL_FAILURE(CreateBrowser(parent));
        HWND handle = nullptr;
        ASSERT_EQ(controller->get_ParentWindow(&handle), S_OK);
        EXPECT_EQ(handle, reinterpret_cast<HWND>(parent));

        // A RECT holds left, top, right and bottom, so the width is 310 - 10 = 300 and the height
        // 220 - 20 = 200, placed at 10,20.
        ASSERT_EQ(controller->put_Bounds(RECT{10, 20, 310, 220}), S_OK);
        WebKitWebView* view = FindWebKitView(window);
        ASSERT_NE(view, nullptr);
        GtkAllocation area{};
        EXPECT_TRUE(Pump([&] {
            gtk_widget_get_allocation(GTK_WIDGET(view), &area);
            return area.x == 10 && area.y == 20 && area.width == 300 && area.height == 200;
        })) << area.x
            << "," << area.y << " " << area.width << "x" << area.height;
        // Laid out again, the container never gets to give the view a size
        // of its own first: the page would see each as a resize.
        using Allocations = std::vector<std::array<int, 4>>;
        Allocations allocations;
        // The allocation the view took, which may differ from the one offered.
        auto record = +[](GtkWidget* widget, GdkRectangle*, gpointer data) {
            GtkAllocation taken{};
            gtk_widget_get_allocation(widget, &taken);
            static_cast<Allocations*>(data)->push_back(
                {taken.x, taken.y, taken.width, taken.height});
        };
        // Connected only after the view has reached its bounds, so the list holds what the renewed
        // layout brings and not the steps on the way there.
        const gulong recorder =
            g_signal_connect(view, "size-allocate", G_CALLBACK(record), &allocations);
        gtk_widget_queue_allocate(parent);
        EXPECT_TRUE(Pump([&] { return !allocations.empty(); }));
        // The handler writes into allocations, a local of this round, so it has to be gone before
        // the round ends.
        g_signal_handler_disconnect(view, recorder);
        for (const auto& given : allocations) {
            EXPECT_EQ(given, (std::array<int, 4>{10, 20, 300, 200}));
        }
        // The bounds are no size request: the window can still shrink.
        GtkRequisition minimum{};
        gtk_widget_get_preferred_size(parent, &minimum, nullptr);
        EXPECT_LT(minimum.width, 300);
        EXPECT_LT(minimum.height, 200);

        // A view shown at an empty size may never be painted by WebKit
        // afterwards: it waits, still visible to the host, for an area.
        ASSERT_EQ(controller->put_Bounds(RECT{10, 20, 10, 220}), S_OK);
        // Left and right are both 10, so the area has no width and the widget is hidden. The
        // host's own setting is kept apart from that: get_IsVisible still answers TRUE, and the
        // next real area shows the view again.
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(view)));
        BOOL visible = FALSE;
        ASSERT_EQ(controller->get_IsVisible(&visible), S_OK);
        EXPECT_TRUE(visible);
        ASSERT_EQ(controller->put_Bounds(RECT{10, 20, 310, 220}), S_OK);
        EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(view)));

        ASSERT_EQ(controller->put_IsVisible(FALSE), S_OK);
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(view)));
        // The area is a real one again, but the host has hidden the view in the meantime. New
        // bounds must not override that, so both conditions have to hold before the widget is
        // shown.
        ASSERT_EQ(controller->put_Bounds(RECT{0, 0, 300, 200}), S_OK);
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(view)));
        ASSERT_EQ(controller->put_ZoomFactor(1.5), S_OK);
        double zoom = 0;
        ASSERT_EQ(controller->get_ZoomFactor(&zoom), S_OK);
        EXPECT_DOUBLE_EQ(zoom, 1.5);
        EXPECT_EQ(controller->put_ZoomFactor(0), E_INVALIDARG);

        // Each round has to leave the fixture as it found it. CreateBrowser expects controller to
        // be null just after it has asked for a new one, and the window needs its one place for a
        // child free for the next parent.
        controller->Close();
        EXPECT_EQ(FindWebKitView(window), nullptr);
        webView = nullptr;
        controller = nullptr;
        gtk_widget_destroy(parent);
    }
}

TEST_F(WebKitGtkEngine, SurvivesAFailedWebProcessAndReleasesInAnyOrder) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///index.html"));
    std::vector<COREWEBVIEW2_PROCESS_FAILED_KIND> failures;
    EventRegistrationToken token{};
    webView->add_ProcessFailed(MakeHandler<ICoreWebView2ProcessFailedEventHandler>(
                                   [&](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                                       COREWEBVIEW2_PROCESS_FAILED_KIND kind = -1;
                                       args->get_ProcessFailedKind(&kind);
                                       failures.push_back(kind);
                                       return S_OK;
                                   })
                                   .Get(),
                               &token);
    // This ends the process that runs the page, not the test's own. The failure is then reported
    // through the loop, like the other events.
    webkit_web_view_terminate_web_process(FindWebKitView(window));
    ASSERT_TRUE(Pump([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(), 1) << "render process exited";
    // The view comes back with the next navigation.
    ASSERT_TRUE(NavigateAndWait("file:///frame.html"));
    EXPECT_EQ(Run("document.body.textContent").json, "\"frame\"");

    // The web view outlives its controller and environment; after Close it
    // answers without touching WebKit, and a script started just before
    // calls nobody back.
    bool lateCompletion = false;
    webView->ExecuteScript(
        u"1", MakeHandler<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT, LPCWSTR) {
                  lateCompletion = true;
                  return S_OK;
              }).Get());
    // The environment goes before the controller is closed, so neither the controller nor the web
    // view may depend on the test's reference to it.
    environment = nullptr;
    ASSERT_EQ(controller->Close(), S_OK);
    controller = nullptr;
    Platform::UiThread::PumpUntil([] { return false; }, 300ms);
    EXPECT_FALSE(lateCompletion);
    EXPECT_EQ(FindWebKitView(window), nullptr);
    // A negative HRESULT is a failure. Which one a closed view reports is left open; it just must
    // not claim success.
    EXPECT_LT(webView->Navigate(u"file:///index.html"), 0);
    LPWSTR source = nullptr;
    EXPECT_LT(webView->get_Source(&source), 0);
    // Removing a handler still succeeds on a closed view, so a host may take its handlers off
    // after Close as well as before it.
    EXPECT_EQ(webView->remove_ProcessFailed(token), S_OK);
    webView = nullptr;

    // A second browser released without Close, web view first.
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ASSERT_TRUE(NavigateAndWait("file:///frame.html"));
    // No Close this time, and the references go in the opposite order to the first browser's
    // environment and controller. Releasing them has to be enough to take the view out of the
    // window, which is looked at after the loop has run a little.
    webView = nullptr;
    controller = nullptr;
    environment = nullptr;
    Platform::UiThread::PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(FindWebKitView(window), nullptr);
}

TEST_F(WebKitGtkEngine, SettingsMapOntoWebKitOrAreHonestlyAbsent) {
    ASSERT_NO_FATAL_FAILURE(CreateBrowser());
    ComPtr<ICoreWebView2Settings> settings;
    ASSERT_EQ(webView->get_Settings(settings.Put()), S_OK);
    // Switching off a status bar succeeds, while switching one on is refused with E_NOTIMPL. A
    // host thus learns that the setting has no effect here instead of being told that it worked.
    EXPECT_EQ(settings->put_IsStatusBarEnabled(FALSE), S_OK);
    EXPECT_EQ(settings->put_IsStatusBarEnabled(TRUE), E_NOTIMPL);
    EXPECT_EQ(settings->put_AreHostObjectsAllowed(TRUE), E_NOTIMPL);
    ASSERT_EQ(settings->put_AreDevToolsEnabled(FALSE), S_OK);
    // Asked of WebKit's own settings object, which shows that the value has reached the view and
    // was not merely stored by the engine. The script setting below is checked from both sides.
    EXPECT_FALSE(webkit_settings_get_enable_developer_extras(
        webkit_web_view_get_settings(FindWebKitView(window))));

    ASSERT_EQ(settings->put_IsWebMessageEnabled(FALSE), S_OK);
    EXPECT_EQ(webView->PostWebMessageAsJson(u"1"), E_ACCESSDENIED);

    ASSERT_EQ(settings->put_IsScriptEnabled(FALSE), S_OK);
    BOOL enabled = TRUE;
    ASSERT_EQ(settings->get_IsScriptEnabled(&enabled), S_OK);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(webkit_settings_get_enable_javascript(
        webkit_web_view_get_settings(FindWebKitView(window))));
}

} // namespace
