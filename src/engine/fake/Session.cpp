/*
 * Plays a parsed script against the fake web view and logs what happens as one JSON object a line.
 * Starting a session reads the environment, parses the script, resets the session's state,
 * installs a call observer and launches a detached playing thread. That thread waits for a
 * controller to appear, then runs the steps in order, handing work that touches the web view to
 * the UI thread and blocking until it is done. Meanwhile the observer records the program's calls
 * under a mutex shared with the playing thread and wakes its waits. A step that cannot be carried
 * out throws Stop, which ends the session with an error record.
 */
#include "engine/fake/Session.hpp"

#include "engine/Streams.hpp"
#include "engine/WideString.hpp"
#include "engine/fake/FakeEngine.hpp"
#include "engine/fake/SessionScript.hpp"
#include "platform/Environment.hpp"
#include "platform/UiThread.hpp"
#include "platform/Utf8Path.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace Vantrel::Engine::Fake {

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr char ScriptVariable[] = "VTL_FAKE_ENGINE_SCRIPT";
constexpr char LogVariable[] = "VTL_FAKE_ENGINE_LOG";
constexpr std::chrono::milliseconds DefaultWaitLimit = 10s;

// Packs three bytes at a time into a 24-bit group and cuts it into four 6-bit digits; a short last
// group is padded with '='. The single byte 0x4D gives the group 0x4D0000, whose first two digits
// are 19 and 16, so the text is "TQ==". Empty input gives an empty string.
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (count > 1) {
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        if (count > 2) {
            group |= bytes[i + 2];
        }
        text += digits[(group >> 18) & 63];
        text += digits[(group >> 12) & 63];
        text += count > 1 ? digits[(group >> 6) & 63] : '=';
        text += count > 2 ? digits[group & 63] : '=';
    }
    return text;
}

// Looks only at what follows the last "::", so "ICoreWebView2::get_Source" is judged as
// "get_Source". OnCall uses this to keep property reads out of the log.
bool IsPropertyRead(const std::string& method) {
    const std::size_t separator = method.rfind("::");
    const std::string name = separator == std::string::npos ? method : method.substr(separator + 2);
    return name.starts_with("get_") || name.starts_with("TryGet");
}

// Turns the response into the "response" value of a request record; without a response the value
// is JSON null. It calls the response's own methods, so Run calls it inside the work it sends to
// the UI thread.
Json DescribeResponse(const ComPtr<ICoreWebView2WebResourceResponse>& response) {
    if (!response) {
        return nullptr;
    }
    int status = 0;
    response->get_StatusCode(&status);
    LPWSTR reason = nullptr;
    response->get_ReasonPhrase(&reason);
    // Responses come from our environment, which keeps the headers' text.
    auto* fake = dynamic_cast<FakeWebResourceResponse*>(response.Get());
    ComPtr<IStream> content;
    response->get_Content(content.Put());
    Json described;
    described["status"] = status;
    described["reason"] = TakeEngineString(reason);
    described["headers"] = fake != nullptr ? fake->headers : std::string();
    // The engine reads the content from its start, wherever the stream
    // stands.
    if (content) {
        LARGE_INTEGER start{};
        content->Seek(start, STREAM_SEEK_SET, nullptr);
    }
    // Base64 because the body may be any bytes, while a JSON string has to be valid UTF-8. A
    // response without a stream is logged with empty content.
    described["content"] = content ? Base64(ReadToEnd(content.Get())) : std::string();
    return described;
}

// Shared by the playing thread, which runs Play and the steps, and by the threads that call Start
// or reach OnCall through the observer. mutex_ guards the log and the recorded calls. The
// navigation in progress is handled without it: UI-thread work writes it, and the playing thread
// reads it only after OnUiThread has returned, which orders the two.
class Session {
  public:
    static Session& Instance() {
        // Never destroyed: its thread may still wait when the process ends.
        static Session* session = new Session();
        return *session;
    }

    void Start();

  private:
    // Thrown on the playing thread to end the script early. Play catches it and logs the message
    // with the line of the step that was running.
    struct Stop {
        std::string message;
    };

    // Takes mutex_ itself, so it must not be called while the caller holds it: the mutex is not
    // recursive.
    void Log(const Json& record);
    // Expects the caller to hold mutex_. It does nothing when no log file is open, so a session
    // also plays without a log.
    void WriteLine(const Json& record);
    void OnCall(const Call& call);
    void Play(std::vector<Step> steps);
    void Run(const Step& step);
    // Waits, without the UI thread, until `condition` holds; false after the
    // wait limit.
    bool WaitFor(const std::function<bool()>& condition);
    // Runs `work` on the UI thread with the current web view and waits for it.
    void OnUiThread(const std::function<void(FakeWebView&)>& work);
    // Waits until the UI thread has run what was posted to it so far, as a
    // call dispatched after the event that carried it. Gives up after the
    // wait limit: a call may close the window and end the loop.
    void Settle();

    std::mutex mutex_;
    // Notified by OnCall after each call it has recorded; WaitFor sleeps on it.
    std::condition_variable changed_;
    std::ofstream log_;
    // True from the moment Start accepts a script until Play has written its last record. While it
    // is true, Start leaves the running session alone.
    bool playing_ = false;
    std::chrono::milliseconds waitLimit_ = DefaultWaitLimit;
    // The controller count when the session started. Play waits for the count to exceed it, so
    // controllers from before the session do not count.
    std::size_t controllersBefore_ = 0;
    // Addresses the program has asked for and no wait-navigate has taken yet, oldest first.
    std::deque<std::string> navigations_;
    std::string lastNavigation_;
    std::vector<std::string> scripts_;
    // Index of the first script that wait-script may still match; those before it have been taken
    // or passed over.
    std::size_t scriptsTaken_ = 0;
    // The answers posted while a post command's message is handled.
    std::optional<std::vector<std::string>> answers_;
    // Every answer posted since the session began, for wait-answer.
    std::vector<std::string> allAnswers_;
    // The navigation in progress, as wait-navigate began it.
    std::string navigationUri_;
    // The id NavigationStarting was raised with, kept so that a later complete-navigation can
    // raise ContentLoading with the same one.
    UINT64 navigationId_ = 0;
};

void Session::WriteLine(const Json& record) {
    if (log_.is_open()) {
        // Indent -1 keeps the record on one line, and non-ASCII text is written as it is. The
        // replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw,
        // and here that could happen inside a call of the program.
        log_ << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushed each time so that the records written so far are in the file even if the process
        // ends abruptly.
        log_.flush();
    }
}

void Session::Log(const Json& record) {
    const std::lock_guard lock(mutex_);
    WriteLine(record);
}

// Runs on whichever thread makes the engine call. Recording the call and writing its line happen
// under one lock, so a waiting step cannot see the call and log its own record first. The playing
// thread must therefore not hold mutex_ while UI-thread work runs, or a handler that calls the
// engine would block here.
void Session::OnCall(const Call& call) {
    const std::lock_guard lock(mutex_);
    if (call.method == "ICoreWebView2::Navigate") {
        navigations_.push_back(call.argument);
        lastNavigation_ = call.argument;
    } else if (call.method == "ICoreWebView2::Reload") {
        // The engine navigates to the document it shows, as for a Navigate.
        navigations_.push_back(lastNavigation_);
    } else if (call.method == "ICoreWebView2::ExecuteScript") {
        scripts_.push_back(call.argument);
    } else if (call.method == "ICoreWebView2::PostWebMessageAsJson") {
        // Engaged only while a post step is collecting; outside that time an answer goes to
        // allAnswers_ alone.
        if (answers_) {
            answers_->push_back(call.argument);
        }
        allAnswers_.push_back(call.argument);
    }
    if (!IsPropertyRead(call.method)) {
        WriteLine(Json{{"kind", "call"}, {"method", call.method}, {"argument", call.argument}});
    }
    changed_.notify_all();
}

// Does nothing when the script variable is unset or empty, or when a session is already playing. A
// script that cannot be read or parsed still gets its start record, followed by an error record,
// and no thread is started.
void Session::Start() {
    const auto scriptPath = Platform::ReadEnvironmentVariable(ScriptVariable);
    if (!scriptPath || scriptPath->empty()) {
        return;
    }
    std::ifstream file(Platform::PathFromUtf8(*scriptPath), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    SessionScript script = ParseSessionScript(text);
    if (!file.is_open()) {
        script.error = ScriptError{0, "cannot read the script"};
    }
    FakeEngine& engine = FakeEngine::Instance();
    {
        const std::lock_guard lock(mutex_);
        if (playing_) {
            return;
        }
        // A session before this one may have left its observer; this log
        // is not its.
        if (script.error) {
            engine.SetCallObserver({});
        }
        // Replacing the stream closes the log of an earlier session. If the log variable is not
        // set now, the stream stays closed and this session's records are dropped.
        log_ = std::ofstream();
        if (const auto logPath = Platform::ReadEnvironmentVariable(LogVariable);
            logPath && !logPath->empty()) {
            // Append mode keeps the records of earlier sessions in the same file, and binary mode
            // keeps '\n' from becoming "\r\n" on Windows.
            log_.open(Platform::PathFromUtf8(*logPath), std::ios::app | std::ios::binary);
        }
        // What the loader found in the environment for this creation.
        Json start{{"kind", "start"}, {"script", *scriptPath}};
        if (const auto arguments =
                Platform::ReadEnvironmentVariable("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS")) {
            start["arguments"] = *arguments;
        }
        WriteLine(start);
        if (script.error) {
            WriteLine(Json{{"kind", "error"},
                           {"line", script.error->line},
                           {"message", script.error->message}});
            return;
        }
        // Set under the same lock as the check above, so two concurrent calls cannot both start a
        // session.
        playing_ = true;
        waitLimit_ = DefaultWaitLimit;
        controllersBefore_ = engine.ControllersCreated();
        navigations_.clear();
        scripts_.clear();
        scriptsTaken_ = 0;
        answers_.reset();
        allAnswers_.clear();
        navigationUri_.clear();
        navigationId_ = 0;
    }
    // The script decides when a navigation completes.
    engine.autoNavigate = false;
    engine.SetCallObserver([this](const Call& call) { OnCall(call); });
    // The lambda is mutable so that the captured steps can be moved on into Play. The thread can
    // be detached because the Session it points to is never destroyed.
    std::thread([this, steps = std::move(script.steps)]() mutable {
        Play(std::move(steps));
    }).detach();
}

// Calls `condition` with mutex_ held, so a condition may read and change the guarded fields
// directly but must not call Log or lock the mutex again. The condition is tested before the
// deadline is, so something that has already happened is found even with a limit of 0 ms.
bool Session::WaitFor(const std::function<bool()>& condition) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + waitLimit_;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Woken by every call; the short period also sees what no call tells.
        changed_.wait_for(lock, 20ms);
    }
    return true;
}

void Session::Settle() {
    // Shared: the UI thread may run it after this wait has given up.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> settled = done->get_future();
    Platform::UiThread::Post([done] { done->set_value(); });
    // Whether this wait succeeded or timed out is deliberately not told: the caller goes on with
    // what has been recorded by then.
    settled.wait_for(waitLimit_);
}

// Blocks until the task has run, with no wait limit, because the task refers to `work` and `done`
// on this stack and returning early would leave it with dangling references. For the same reason
// it must be called from the playing thread: on the UI thread it would wait for a task that cannot
// start. The task's result is a string, empty for success and otherwise the reason the step
// failed.
void Session::OnUiThread(const std::function<void(FakeWebView&)>& work) {
    std::promise<std::string> done;
    std::future<std::string> result = done.get_future();
    Platform::UiThread::Post([&work, &done] {
        // Looked up anew for each task, so a step acts on the web view that exists when it runs.
        ComPtr<FakeWebView> webView(FakeEngine::Instance().WebView());
        if (!webView || webView->closed) {
            done.set_value("the web view is closed");
            return;
        }
        // Nothing may escape into the UI thread's loop. A failure travels back as text and is
        // thrown again as Stop on the playing thread.
        try {
            work(*webView.Get());
            done.set_value({});
        } catch (const std::exception& error) {
            done.set_value(error.what());
        } catch (...) {
            done.set_value("the step failed");
        }
    });
    if (std::string failure = result.get(); !failure.empty()) {
        throw Stop{std::move(failure)};
    }
}

// Body of the playing thread. `line` follows the current step so that an error record can name it,
// and stays 0 while the wait for a web view is still on.
void Session::Play(std::vector<Step> steps) {
    int line = 0;
    try {
        // The program registers its event handlers in the same UI-thread step
        // that hands it the controller, so work posted after that sees them.
        if (!WaitFor([this] {
                return FakeEngine::Instance().ControllersCreated() > controllersBefore_;
            })) {
            throw Stop{"no web view was created"};
        }
        for (const Step& step : steps) {
            line = step.line;
            Run(step);
        }
        Log(Json{{"kind", "end"}});
    } catch (const Stop& stop) {
        Log(Json{{"kind", "error"}, {"line", line}, {"message", stop.message}});
    }
    // Released last, after the end or error record: once playing_ is false, another Start may
    // replace the log and the recorded calls.
    const std::lock_guard lock(mutex_);
    playing_ = false;
}

// Carries out one step and then logs it. Since the record comes last, the calls the program made
// while handling the step's event stand before it in the log.
void Session::Run(const Step& step) {
    switch (step.kind) {
    case StepKind::Timeout: {
        {
            // The inner block ends the lock before Log takes the same mutex.
            const std::lock_guard lock(mutex_);
            waitLimit_ = std::chrono::milliseconds(step.milliseconds);
        }
        Log(Json{{"kind", "timeout"}, {"ms", step.milliseconds}});
        return;
    }
    case StepKind::Sleep:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds));
        Log(Json{{"kind", "sleep"}, {"ms", step.milliseconds}});
        return;
    case StepKind::WaitNavigate: {
        std::string uri;
        // Passes at once if the program navigated before this step was reached, since OnCall has
        // queued the address.
        if (!WaitFor([this] { return !navigations_.empty(); })) {
            throw Stop{"no navigation came"};
        }
        {
            const std::lock_guard lock(mutex_);
            // The lock was released after the wait, but the queue cannot have become empty: during
            // a session only this thread removes entries.
            uri = navigations_.front();
            navigations_.pop_front();
        }
        bool cancelled = false;
        OnUiThread([&](FakeWebView& webView) {
            auto starting = webView.RaiseNavigationStarting(uri);
            cancelled = starting->cancel != FALSE;
            navigationUri_ = uri;
            navigationId_ = starting->navigationId;
            // A cancelled navigation is completed here, as failed, so the script needs no
            // complete-navigation for it.
            if (cancelled) {
                webView.RaiseNavigationCompleted(false, 0);
            }
        });
        Log(Json{{"kind", "navigate"}, {"uri", uri}, {"cancelled", cancelled}});
        return;
    }
    case StepKind::Request: {
        bool matched = false;
        bool refused = false;
        Json response;
        // step.text carries the Range value and is empty when the script gave none. The response
        // is described inside the work, while the event's arguments are still alive.
        OnUiThread([&](FakeWebView& webView) {
            matched = webView.MatchesFilter(step.uri);
            auto args = webView.RaiseWebResourceRequested(step.uri, step.context, step.text);
            refused = args->refused;
            response = DescribeResponse(args->response);
        });
        Json record{{"kind", "request"},
                    {"uri", step.uri},
                    {"context", ResourceContextName(step.context)},
                    {"matched", matched},
                    {"response", response}};
        if (refused) {
            record["refused"] = true;
        }
        Log(record);
        return;
    }
    case StepKind::CompleteNavigation: {
        OnUiThread([&](FakeWebView& webView) {
            if (step.success) {
                // Set before SourceChanged is raised, so a handler that reads the source sees the
                // new address. On failure the source stays as it was.
                webView.source = navigationUri_;
                webView.RaiseSourceChanged(true);
                webView.RaiseContentLoading(false, navigationId_);
                webView.RaiseHistoryChanged();
            }
            webView.RaiseNavigationCompleted(step.success, step.status);
        });
        Log(Json{{"kind", "complete-navigation"},
                 {"uri", navigationUri_},
                 {"success", step.success},
                 {"status", step.status}});
        return;
    }
    case StepKind::Post: {
        // A posted string arrives as a string too; anything else only as JSON.
        std::optional<std::string> text;
        // Parsing cannot throw here, because the script parser has already refused a message that
        // is not JSON. The message "hi" with its quotes gives the text hi, while {"a":1} leaves
        // `text` unset.
        if (const Json message = Json::parse(step.text); message.is_string()) {
            text = message.get<std::string>();
        }
        {
            const std::lock_guard lock(mutex_);
            // Collection starts before the event is raised, so that answers posted from inside the
            // handler are included.
            answers_.emplace();
        }
        OnUiThread([&](FakeWebView& webView) {
            webView.RaiseWebMessageReceived(step.uri, step.text, text);
        });
        // Without this, answers from work the handler posted to the UI thread would come after the
        // collection is closed.
        Settle();
        std::vector<std::string> answers;
        {
            const std::lock_guard lock(mutex_);
            // Closes the collection; an answer that comes later can still be found by wait-answer
            // through allAnswers_.
            answers = std::move(*answers_);
            answers_.reset();
        }
        Log(Json{
            {"kind", "post"}, {"source", step.uri}, {"message", step.text}, {"answers", answers}});
        return;
    }
    case StepKind::Title:
        OnUiThread([&](FakeWebView& webView) { webView.RaiseDocumentTitleChanged(step.text); });
        Log(Json{{"kind", "title"}, {"title", step.text}});
        return;
    case StepKind::NewWindow: {
        bool handled = false;
        OnUiThread([&](FakeWebView& webView) {
            handled = webView.RaiseNewWindowRequested(step.uri)->handled != FALSE;
        });
        Log(Json{{"kind", "new-window"}, {"uri", step.uri}, {"handled", handled}});
        return;
    }
    case StepKind::Go: {
        // A navigation the page makes by itself: it starts, and unless a
        // handler cancels it, its document commits and it completes.
        bool cancelled = false;
        OnUiThread([&](FakeWebView& webView) {
            auto starting = webView.RaiseNavigationStarting(step.uri);
            cancelled = starting->cancel != FALSE;
            if (!cancelled) {
                // The address and the id come from this step alone, so a navigation begun by
                // wait-navigate stays open for its complete-navigation.
                webView.source = step.uri;
                webView.RaiseSourceChanged(true);
                webView.RaiseContentLoading(false, starting->navigationId);
            }
            webView.RaiseNavigationCompleted(!cancelled, 0);
        });
        Log(Json{{"kind", "go"}, {"uri", step.uri}, {"cancelled", cancelled}});
        return;
    }
    case StepKind::Permission: {
        COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
        OnUiThread([&](FakeWebView& webView) {
            // The state is read from the event's arguments after the handlers have run.
            state = webView.RaisePermissionRequested(step.uri, step.permission)->state;
        });
        Log(Json{{"kind", "permission"},
                 {"uri", step.uri},
                 {"permission", PermissionKindName(step.permission)},
                 {"state", PermissionStateName(state)}});
        return;
    }
    case StepKind::Key: {
        // Key data as a keyboard gives it: repeat count 1; transition and
        // previous-state bits for releases; the context bit for system keys.
        const bool release = step.keyKind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP ||
                             step.keyKind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
        const bool system = step.keyKind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN ||
                            step.keyKind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
        // A plain key press gives 1, its release 0xC0000001, and the release of a system key
        // 0xE0000001.
        const std::uint32_t keyData =
            1u | (release ? 0xC0000000u : 0u) | (system ? 0x20000000u : 0u);
        bool handled = false;
        OnUiThread([&](FakeWebView&) {
            // The key event belongs to the controller, not the web view; without a controller the
            // key is logged as not handled.
            FakeController* controller = FakeEngine::Instance().Controller();
            if (controller != nullptr) {
                handled = controller
                              ->RaiseAcceleratorKeyPressed(step.keyKind, step.virtualKey,
                                                           static_cast<INT>(keyData))
                              ->handled != FALSE;
            }
        });
        Log(Json{{"kind", "key"},
                 {"event", KeyEventKindName(step.keyKind)},
                 {"key", step.virtualKey},
                 {"handled", handled}});
        return;
    }
    case StepKind::WaitScript: {
        std::string found;
        // The condition runs under WaitFor's lock, so it may move scriptsTaken_ itself. A match
        // also passes over the scripts before it: if the second of three matches, scriptsTaken_
        // becomes 2, and the first can no longer be found by a later step.
        const bool seen = WaitFor([&] {
            for (std::size_t i = scriptsTaken_; i < scripts_.size(); ++i) {
                if (scripts_[i].find(step.text) != std::string::npos) {
                    found = scripts_[i];
                    scriptsTaken_ = i + 1;
                    return true;
                }
            }
            return false;
        });
        if (!seen) {
            throw Stop{"no script containing \"" + step.text + "\" was run"};
        }
        Log(Json{{"kind", "wait-script"}, {"match", step.text}, {"script", found}});
        return;
    }
    case StepKind::WaitAnswer: {
        // Calls are answered after the event that carried them, and a dialog
        // may keep one open for as long as its user takes.
        std::string found;
        // Searches the answers from the start of the session and takes none away, so the same uuid
        // can be waited for again.
        const bool seen = WaitFor([&] {
            for (const std::string& answer : allAnswers_) {
                // With exceptions turned off, malformed text gives a discarded value, which is no
                // object and is skipped. An answer without "uuid" compares as null and never
                // equals the text.
                const Json parsed = Json::parse(answer, nullptr, false);
                if (parsed.is_object() && parsed.value("uuid", Json()) == step.text) {
                    found = answer;
                    return true;
                }
            }
            return false;
        });
        if (!seen) {
            throw Stop{"no answer to \"" + step.text + "\" came"};
        }
        Log(Json{{"kind", "wait-answer"}, {"uuid", step.text}, {"answer", found}});
        return;
    }
    }
}

} // namespace

void StartSessionFromEnvironment() {
    Session::Instance().Start();
}

} // namespace Vantrel::Engine::Fake
