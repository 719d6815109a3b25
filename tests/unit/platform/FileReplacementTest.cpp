/*
 * Drives file writes, folder creation and private folders against a real temporary folder, then
 * checks the outcome through the standard library. A replacement goes from Begin through Write to
 * Commit, and the target keeps its old content until the last step. The fixture supplies UTF-8
 * paths inside the folder, reads files back as raw bytes and counts entries, so leftover files are
 * noticed.
 */
#include "TemporaryFolder.hpp"
#include "platform/FileOperations.hpp"
#include "platform/Target.hpp"
#include "platform/Utf8Path.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Vantrel::Platform {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
  protected:
    std::string In(const char* name) const { return Utf8FromPath(folder / name); }
    static std::string Read(const std::string& path) {
        std::ifstream file(PathFromUtf8(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::size_t Entries() const {
        // Counts the folder's direct entries, without descending; the empty braces stand for the
        // end iterator.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }
    // Must stay declared before folder, which is initialised from it; members are built in
    // declaration order.
    const Testing::TemporaryFolder temporary;
    const fs::path folder = temporary.Path();
};

TEST_F(FileReplacementTest, TheTargetChangesOnlyAtCommit) {
    ASSERT_TRUE(WriteWholeFile(In("a.txt"), "old"));
    {
        Result<FileReplacement> replacement = FileReplacement::Begin(In("a.txt"));
        ASSERT_TRUE(replacement) << replacement.ErrorMessage();
        ASSERT_TRUE(replacement.Value().Write("new, but never committed"));
        // The write succeeded, yet a reader of the target still sees the old bytes.
        EXPECT_EQ(Read(In("a.txt")), "old");
    }
    // Leaving the block destroyed the uncommitted replacement, which must discard its content and
    // leave a.txt as the sole entry.
    EXPECT_EQ(Read(In("a.txt")), "old");
    EXPECT_EQ(Entries(), 1u) << "the abandoned file is left behind";

    Result<FileReplacement> replacement = FileReplacement::Begin(In("a.txt"));
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement.Value().Write("new"));
    ASSERT_TRUE(replacement.Value().Commit());
    EXPECT_EQ(Read(In("a.txt")), "new");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileReplacementTest, FailuresGiveTheSystemsReason) {
    fs::create_directories(folder / "taken");
    // One path is already a directory, the other lies in a folder that does not exist.
    for (const std::string& path : {In("taken"), In("missing/a.txt")}) {
        const Result<void> written = WriteWholeFile(path, "x");
        EXPECT_FALSE(written) << path;
        EXPECT_FALSE(written.ErrorMessage().empty()) << path;
    }
    ASSERT_TRUE(WriteWholeFile(In("file"), "x"));
    // A regular file cannot have children, so creating a folder beneath it must fail.
    const Result<void> underFile = CreateFolderPath(In("file") + "/sub");
    EXPECT_FALSE(underFile);
    EXPECT_TRUE(CreateFolderPath(In("one/two/three")));
    EXPECT_TRUE(fs::is_directory(folder / "one" / "two" / "three"));
}

TEST_F(FileReplacementTest, PermissionsAndLinksAreKept) {
    if constexpr (IsWindows) {
        GTEST_SKIP() << "modes and symbolic links are the Linux target's";
    }
    ASSERT_TRUE(WriteWholeFile(In("mode.txt"), "old"));
    fs::permissions(folder / "mode.txt", fs::perms(0640));
    // The new content must take over mode 0640 from the file it replaces.
    ASSERT_TRUE(WriteWholeFile(In("mode.txt"), "new"));
    EXPECT_EQ(fs::status(folder / "mode.txt").permissions(), fs::perms(0640));

    Result<FileReplacement> runnable =
        FileReplacement::Begin(In("run.sh"), LinkAtTarget::Replace, NewFileRuns::Yes);
    // Commits without a Write: creating the file and making it executable needs no content.
    ASSERT_TRUE(runnable && runnable.Value().Commit());
    EXPECT_NE(fs::status(folder / "run.sh").permissions() & fs::perms::owner_exec, fs::perms::none);

    ASSERT_TRUE(WriteWholeFile(In("target.txt"), "target"));
    // The link text is relative, so it resolves from the link's own folder.
    fs::create_symlink("target.txt", folder / "link.txt");
    ASSERT_TRUE(WriteWholeFile(In("link.txt"), "through the link", LinkAtTarget::Follow));
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(Read(In("target.txt")), "through the link");
    ASSERT_TRUE(WriteWholeFile(In("link.txt"), "instead of the link", LinkAtTarget::Replace));
    EXPECT_FALSE(fs::is_symlink(folder / "link.txt"));
    // Replace put a regular file where the link was, so the former target still holds the text
    // from the write before.
    EXPECT_EQ(Read(In("target.txt")), "through the link");
    EXPECT_EQ(Read(In("link.txt")), "instead of the link");
}

TEST_F(FileReplacementTest, PrivateFoldersAreNewEachTime) {
    const Result<std::string> first = CreatePrivateFolder(Utf8FromPath(folder), "run-");
    const Result<std::string> second = CreatePrivateFolder(Utf8FromPath(folder), "run-");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Value(), second.Value());
    EXPECT_TRUE(fs::is_directory(PathFromUtf8(first.Value())));
    // The returned path ends with a separator, so a file name can be appended directly.
    EXPECT_EQ(first.Value().back(), IsWindows ? '\\' : '/');
    if constexpr (!IsWindows) {
        EXPECT_EQ(fs::status(PathFromUtf8(first.Value())).permissions(), fs::perms(0700));
    }
}

} // namespace
} // namespace Vantrel::Platform
