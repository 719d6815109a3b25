/*
 * Runs real shell commands through CommandRunner and compares the text it captures, with a Windows
 * and a POSIX spelling wherever the two shells differ.
 */
#include "platform/CommandRunner.hpp"

#include "platform/Target.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vantrel::Platform {
namespace {

constexpr const char* LineEnd = IsWindows ? "\r\n" : "\n";

TEST(CommandRunner, CapturesOutputAndErrorsInTheOrderWritten) {
    const auto runner = CommandRunner::Create();
    EXPECT_EQ(runner->RunCapturingOutput("echo hi", "", CommandWindow::Hidden),
              std::string("hi") + LineEnd);
    // The middle word goes to the error stream, so the test fails if the two streams are captured
    // apart and joined afterwards.
    const std::string both =
        IsWindows ? "echo one&echo two>&2&echo three" : "echo one; echo two >&2; echo three";
    EXPECT_EQ(runner->RunCapturingOutput(both, "", CommandWindow::Hidden),
              std::string("one") + LineEnd + "two" + LineEnd + "three" + LineEnd);
    EXPECT_EQ(runner->RunCapturingOutput(IsWindows ? "rem" : "true", "", CommandWindow::Hidden),
              "");
}

TEST(CommandRunner, RunsInTheWorkingFolderAndGivesNothingWhenItCannotStart) {
    const auto runner = CommandRunner::Create();
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string output = runner->RunCapturingOutput(IsWindows ? "cd" : "pwd", folder.string(),
                                                          CommandWindow::Hidden);
    // The line end is cut off first. The folder is made canonical because the shell may print the
    // path with symbolic links resolved.
    EXPECT_EQ(std::filesystem::path(output.substr(0, output.find_first_of("\r\n"))),
              std::filesystem::canonical(folder));
    // A missing working folder gives empty output, the same as a command that prints nothing.
    EXPECT_EQ(runner->RunCapturingOutput("echo hi", (folder / "no such folder").string(),
                                         CommandWindow::Hidden),
              "");
}

} // namespace
} // namespace Vantrel::Platform
