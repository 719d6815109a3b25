// A variable meant for one started program reaches that program and no one
// else: our own environment, and so everything else we start, stays without
// it.

#include "platform/Cryptography.hpp"
#include "platform/Environment.hpp"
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

// Gives two lowercase digits for each byte. The cast matters where char is signed: 0xAA would be
// negative and index outside the table, while as unsigned it gives 10 and 10, "aa".
std::string ToHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0x0F];
    }
    return hex;
}

// What the echo program wrote to `output`, once it appears.
std::string WrittenBy(const std::filesystem::path& output) {
    // The started program runs on its own, so its file is awaited for up to 20 seconds. If it
    // never appears the result is an empty string, which the caller's comparison then reports.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(output, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(output);
    return written;
}

TEST(ChildEnvironment, TheVariableReachesOnlyTheStartedProgram) {
    const std::string name = "VTL_TEST_CHILD_ONLY";
    const std::string inherited = "VTL_TEST_INHERITED";
    // This one is set the ordinary way, to show that the child still inherits the rest of the
    // environment beside its extra variable.
    ASSERT_TRUE(WriteEnvironmentVariable(inherited, "kept"));
    // One of that name already in our environment is replaced for the child.
    ASSERT_TRUE(WriteEnvironmentVariable(name, "ours"));
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() /
        ("vtl-env-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::string program =
        Shared::Paths::Utf8FromPath(std::filesystem::absolute(VTL_ECHO_ARGUMENTS));
    // After --environment come the names to look up; the program writes their values in that
    // order, each ended by a NUL.
    const Result<void> started =
        StartProgramWithVariable(program,
                                 QuoteCommandLineArgument(Shared::Paths::Utf8FromPath(output)) +
                                     " --environment " + name + " " + inherited,
                                 name, "for the child, \xC3\xA9 too");
    ASSERT_TRUE(started.Ok()) << started.ErrorMessage();
    // The length is given because the text holds NULs, at which a plain literal would be cut. It
    // is 21 bytes with the two-byte \xC3\xA9, a NUL, 4 for "kept" and a NUL: 27.
    EXPECT_EQ(WrittenBy(output), std::string("for the child, \xC3\xA9 too\0kept\0", 27));
    // Replacing the variable for the child must leave our own value as it was.
    EXPECT_EQ(ReadEnvironmentVariable(name), "ours");

    // Taking a variable returns its value and removes it, so the read and the second take find
    // nothing.
    EXPECT_EQ(TakeEnvironmentVariable(name), "ours");
    EXPECT_EQ(ReadEnvironmentVariable(name), std::nullopt);
    EXPECT_EQ(TakeEnvironmentVariable(name), std::nullopt);
    // The environment belongs to the whole test process, so the variable must not stay behind for
    // later tests.
    RemoveEnvironmentVariable(inherited);
}

TEST(ChildEnvironment, AProgramThatCannotStartIsReported) {
    // A missing program must fail at the start itself, with a message, and not pass as started.
    const Result<void> started = StartProgramWithVariable(
        Shared::Paths::Utf8FromPath(std::filesystem::temp_directory_path() / "vtl-no-such-program"),
        "", "VTL_TEST_CHILD_ONLY", "x");
    EXPECT_FALSE(started.Ok());
    EXPECT_FALSE(started.ErrorMessage().empty());
}

TEST(Cryptography, HmacSha256GivesTheKnownDigests) {
    struct Case {
        std::string key, message, digest;
    };
    // RFC 4231, cases 2 and 6 (a key longer than the hash's block).
    for (const Case& c : {
             Case{"Jefe", "what do ya want for nothing?",
                  "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
             Case{std::string(131, '\xaa'),
                  "Test Using Larger Than Block-Size Key - Hash Key First",
                  "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
         }) {
        // The digest comes as raw bytes, so it is turned into hex to compare with the published
        // text.
        const std::optional<std::string> digest = HmacSha256(c.key, c.message);
        ASSERT_TRUE(digest);
        EXPECT_EQ(ToHex(*digest), c.digest);
    }
}

TEST(Cryptography, RandomBytesComeInTheAskedNumberAndDiffer) {
    const std::optional<std::string> first = SecureRandomBytes(32);
    const std::optional<std::string> second = SecureRandomBytes(32);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32u);
    // Two equal results of 32 random bytes have a chance of 1 in 2^256, so equality means the
    // source repeats itself.
    EXPECT_NE(*first, *second);
}

} // namespace
} // namespace Vantrel::Platform
