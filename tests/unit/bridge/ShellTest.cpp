/*
 * Checks the functions that run commands, open files, show items and list windows, without
 * starting or opening anything. The fixture hands the module three fakes and keeps plain pointers
 * to them. A test sets what a fake shall give, makes the call, then compares the answer with what
 * the fake recorded. Since the fakes keep their state for the whole test, the recorded lists hold
 * its calls in order.
 */
#include "HandlerTesting.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/DesktopShell.hpp"
#include "platform/WindowList.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Bridge {
namespace {

using Testing::Answer;

// Starts no process: it notes what it was asked to run and gives back the text prepared in
// `output`.
class RecordingRunner : public Platform::CommandRunner {
  public:
    std::string RunCapturingOutput(const std::string& command, const std::string& workingDir,
                                   Platform::CommandWindow window) override {
        runs.push_back({command, workingDir, window});
        return output;
    }
    struct Run {
        std::string command;
        std::string workingDir;
        Platform::CommandWindow window;
    };
    std::vector<Run> runs;
    std::string output;
};

class ScriptedShell : public Platform::DesktopShell {
  public:
    Platform::Result<void> Open(const std::string& path, const std::string& arguments,
                                Platform::NativeWindowHandle) override {
        // Recorded before the outcome is known, so refused requests are listed too. The space is
        // added even without arguments, which gives "open missing.exe " with a trailing space.
        requests.push_back("open " + path + " " + arguments);
        return Outcome();
    }
    Platform::Result<void> ShowItem(const std::string& path,
                                    Platform::NativeWindowHandle) override {
        requests.push_back("show " + path);
        return Outcome();
    }
    // An empty `failure` means success. Once set, it applies to every later request until it is
    // changed.
    Platform::Result<void> Outcome() {
        if (failure.empty()) {
            return {};
        }
        return Platform::SystemError{failure};
    }
    std::vector<std::string> requests;
    std::string failure;
};

class FixedWindowList : public Platform::WindowList {
  public:
    std::vector<std::string> Captions() override { return captions; }
    std::vector<std::string> captions;
};

class ShellFunctions : public Testing::HandlerTest {
  protected:
    // Each pointer is taken before the fake is moved into the module, which holds it from then on.
    // The pointers stay good only while these services are not replaced.
    ShellFunctions() {
        auto ownedRunner = std::make_unique<RecordingRunner>();
        runner = ownedRunner.get();
        module.Context.Services.CommandRunner = std::move(ownedRunner);
        auto ownedShell = std::make_unique<ScriptedShell>();
        shell = ownedShell.get();
        module.Context.Services.Shell = std::move(ownedShell);
        auto ownedWindows = std::make_unique<FixedWindowList>();
        windows = ownedWindows.get();
        module.Context.Services.WindowList = std::move(ownedWindows);
    }
    RecordingRunner* runner;
    ScriptedShell* shell;
    FixedWindowList* windows;
};

TEST_F(ShellFunctions, MissingArgumentsFail) {
    EXPECT_EQ(Call(70001, {{"arguments", "-x"}}).Result, "Missing filePath");
    EXPECT_EQ(Call(70002).Result, "Missing filePath");
    EXPECT_EQ(Call(70003, {{"workingDir", "C:\\"}}).Result, "Missing command");
    // A rejected call must stop before it reaches the runner or the shell.
    EXPECT_TRUE(runner->runs.empty());
    EXPECT_TRUE(shell->requests.empty());
}

// JSON `true` and the text "true" both show the window; "True", the number 1 and a missing
// argument keep it hidden.
TEST_F(ShellFunctions, CommandWindowIsShownOnlyForTheExactWordTrue) {
    runner->output = "say \"hi\"\r\n\\o/";
    const Answer answer = Call(70003, {{"command", "echo hi"}, {"workingDir", "C:\\Work"}});
    EXPECT_TRUE(answer.Success);
    EXPECT_EQ(answer.Result, "say \"hi\"\r\n\\o/");
    Call(70003, {{"command", "x"}, {"showWindow", true}});
    Call(70003, {{"command", "x"}, {"showWindow", "true"}});
    Call(70003, {{"command", "x"}, {"showWindow", "True"}});
    Call(70003, {{"command", "x"}, {"showWindow", 1}});
    // Stops the test here when a run is missing, since the indexing below would otherwise go past
    // the end.
    ASSERT_EQ(runner->runs.size(), 5u);
    EXPECT_EQ(runner->runs[0].command, "echo hi");
    EXPECT_EQ(runner->runs[0].workingDir, "C:\\Work");
    using enum Platform::CommandWindow;
    const Platform::CommandWindow expected[] = {Hidden, Shown, Shown, Hidden, Hidden};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(runner->runs[i].window, expected[i]) << i;
    }
}

TEST_F(ShellFunctions, ExecuteAndExploreAnswerTheSystemsMessage) {
    EXPECT_EQ(Call(70001, {{"filePath", "notes.txt"}, {"arguments", "-a \"b c\""}}).Result, true);
    EXPECT_EQ(Call(70002, {{"filePath", "C:\\Data\\a.txt"}}).Result, true);
    // Stays set for both calls that follow, so opening and showing are each answered with the same
    // message, here with its full stop kept.
    shell->failure = "The system cannot find the file \"x\\y\".";
    const Answer failed = Call(70001, {{"filePath", "missing.exe"}});
    EXPECT_FALSE(failed.Success);
    EXPECT_EQ(failed.Result, "The system cannot find the file \"x\\y\".");
    EXPECT_EQ(Call(70002, {{"filePath", "missing"}}).Result, shell->failure);
    EXPECT_EQ(shell->requests,
              (std::vector<std::string>{"open notes.txt -a \"b c\"", "show C:\\Data\\a.txt",
                                        "open missing.exe ", "show missing"}));
}

// No windows give an empty array, not null. Order and repeated captions are kept, as the two
// "Main" entries show.
TEST_F(ShellFunctions, WindowsAnswersTheCaptionsAsAnArray) {
    EXPECT_EQ(Call(70004).Result, nlohmann::json::array());
    windows->captions = {"Main", "say \"hi\"", "Main"};
    EXPECT_EQ(Call(70004).Result, (nlohmann::json{"Main", "say \"hi\"", "Main"}));
}

} // namespace
} // namespace Vantrel::Bridge
