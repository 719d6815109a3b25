// Quoted arguments reach a started program exactly as they were, whatever
// they hold: a further instance gets its application ID and address intact.

#include "platform/Process.hpp"
#include "shared/Paths.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace Vantrel::Platform {
namespace {

// Each item must end with a NUL, so an empty argument survives as an empty item: "a\0\0" gives "a"
// and "". Text after the last NUL is dropped.
std::vector<std::string> SplitAtNul(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end = text.find('\0'); end != std::string::npos;
         end = text.find('\0', start)) {
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

TEST(QuoteCommandLineArgument, ArgumentsArriveWholeInTheStartedProgram) {
    // Each of these can break careless quoting: a trailing backslash can escape the closing quote,
    // a shell would expand $HOME and the backticks, and an empty argument vanishes unless it is
    // quoted.
    const std::vector<std::string> arguments = {
        "com.example.app",
        "file:///page 2.html?x=1&y=\"2\"",
        "back\\slash\\",
        "a\\\"b",
        "\\\\server\\share\\",
        "$HOME `date` it's",
        "",
        "tab\tand  spaces",
    };
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() /
        ("vtl-echo-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The echo program takes the output file as its first argument and writes only the ones after
    // it, so the path is not expected back.
    std::string parameters = QuoteCommandLineArgument(Shared::Paths::Utf8FromPath(output));
    for (const std::string& argument : arguments) {
        parameters += " " + QuoteCommandLineArgument(argument);
    }
    const std::string program =
        Shared::Paths::Utf8FromPath(std::filesystem::absolute(VTL_ECHO_ARGUMENTS));
    const Result<void> opened = ShellOpen(program, parameters, nullptr);
    ASSERT_TRUE(opened.Ok()) << opened.ErrorMessage();

    // ShellOpen does not hand back the program's output, so the test polls for the file for up to
    // 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(output, std::ios::binary);
    ASSERT_TRUE(in) << "the program never wrote its arguments";
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // Windows refuses to remove a file that is still open, so the stream is closed first.
    in.close();
    std::filesystem::remove(output);
    EXPECT_EQ(SplitAtNul(written), arguments);
}

TEST(QuoteCommandLineArgument, PlainTextIsOnlyEnclosedInDoubleQuotes) {
    EXPECT_EQ(QuoteCommandLineArgument("file:///page2.html"), "\"file:///page2.html\"");
    EXPECT_EQ(QuoteCommandLineArgument(""), "\"\"");
}

} // namespace
} // namespace Vantrel::Platform
