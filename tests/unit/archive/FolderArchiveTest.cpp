// An app folder read in place of the archive: its files are found as the
// archive's entries are, and what a build leaves out is no entry.

#include "archive/FolderArchive.hpp"

#include "TestFiles.hpp"
#include "platform/Target.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Vantrel;
using Archive::Testing::TemporaryFolder;
using Archive::Testing::ToBytes;
using Archive::Testing::WriteFile;
using testing::UnorderedElementsAre;

class FolderArchive : public testing::Test {
  protected:
    // Members are initialised before this body runs, so folder is constructed before the app's
    // files exist. The tests therefore depend on lookups reading the disk when they are called.
    // Each file holds its own name as content.
    FolderArchive() {
        for (const char* name : {"index.html", "vtl.ini", "js/Main.js", "sub/vtl.ini",
                                 "my page.html", "ünï/côde.css"}) {
            WriteFile(app / Platform::PathFromUtf8(name), ToBytes(name));
        }
        std::filesystem::create_directories(app / "empty");
        WriteFile(outside / "secret.txt", ToBytes("outside"));
    }

    std::optional<std::string> Found(std::string_view pagePath) const {
        return folder.FileOfPage(pagePath);
    }

    // The order of these members matters: the paths are derived from root, which must be
    // constructed first and is destroyed last.
    TemporaryFolder root;
    std::filesystem::path app = root / "app";
    std::filesystem::path outside = root / "outside";
    Archive::TFolderArchive folder{Platform::Utf8FromPath(root / "app"), "app"};
};

TEST_F(FolderArchive, FindsTheAppsFilesAsTheArchiveFindsItsEntries) {
    const std::pair<const char*, const char*> found[] = {
        {"index.html", "index.html"},     {"INDEX.HTML", "index.html"},
        {"js/main.js", "js/Main.js"},     {"JS/MAIN.JS", "js/Main.js"},
        {"my page.html", "my page.html"}, {"ünï/côde.css", "ünï/côde.css"},
        {"sub/vtl.ini", "sub/vtl.ini"},
    };
    for (const auto& [pagePath, file] : found) {
        const std::optional<std::string> path = Found(pagePath);
        // The check must end the test on failure, because the next statement dereferences the
        // optional.
        ASSERT_TRUE(path) << pagePath;
        // Comparing file identity instead of path text leaves the spelling of the returned path
        // open, for instance its case.
        EXPECT_TRUE(std::filesystem::equivalent(Platform::PathFromUtf8(*path),
                                                app / Platform::PathFromUtf8(file)))
            << pagePath;
    }
}

// Some of these paths would reach a real app file if the file system resolved them, such as
// js/../index.html, and are refused for their form. The last one shows that only ASCII letters are
// matched without case: Ô does not match ô.
TEST_F(FolderArchive, NothingOutsideTheAppsFilesIsAnEntry) {
    for (const char* pagePath :
         {"", "/", "vtl.ini", "VTL.INI", "js", "js/", "empty", "missing.html", "js//Main.js",
          "./index.html", "js/../index.html", "../outside/secret.txt", "..", "js\\Main.js",
          "/index.html", "ünï/CÔDE.css"}) {
        EXPECT_FALSE(Found(pagePath)) << pagePath;
    }
}

// The prefix must match a whole path segment, in either case, so application/ does not pass for
// app/. What remains follows the page rules, which is why app/vtl.ini is refused.
TEST_F(FolderArchive, EntryNamesAreTakenBelowDirName) {
    EXPECT_TRUE(folder.FileOfEntry("app/index.html"));
    EXPECT_TRUE(folder.FileOfEntry("APP/js/main.js"));
    EXPECT_FALSE(folder.FileOfEntry("index.html"));
    EXPECT_FALSE(folder.FileOfEntry("application/index.html"));
    EXPECT_FALSE(folder.FileOfEntry("vtl.ini"));
    EXPECT_FALSE(folder.FileOfEntry("app/vtl.ini"));
}

// Names keep their case on disk, the empty folder adds nothing, and only the top vtl.ini is left
// out, not the one in sub.
TEST_F(FolderArchive, ListsEveryAppFileAndNoSettingsAtTheTop) {
    EXPECT_THAT(folder.PagePaths(), UnorderedElementsAre("index.html", "js/Main.js", "sub/vtl.ini",
                                                         "my page.html", "ünï/côde.css"));
}

TEST_F(FolderArchive, ALinkLeadingOutOfTheFolderIsNoEntryAsABuildRefusesIt) {
    if constexpr (Platform::IsWindows) {
        GTEST_SKIP() << "links need a privilege on Windows";
    }
    // Both outside links lead to something that exists, so a refusal comes from where they lead
    // and not from a broken target. The third link stays inside and must be found and listed under
    // its own name.
    std::filesystem::create_symlink(outside / "secret.txt", app / "leak.txt");
    std::filesystem::create_directory_symlink(outside, app / "out");
    std::filesystem::create_symlink(app / "index.html", app / "inside.html");
    EXPECT_FALSE(Found("leak.txt"));
    EXPECT_FALSE(Found("out/secret.txt"));
    EXPECT_TRUE(Found("inside.html"));
    EXPECT_THAT(folder.PagePaths(), testing::Contains("inside.html"));
    EXPECT_THAT(folder.PagePaths(), testing::Not(testing::Contains("leak.txt")));
}

} // namespace
