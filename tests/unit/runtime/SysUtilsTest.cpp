/*
 * Exercises the static helpers of TSysUtils against the real system: folders, processes, paths,
 * fonts, icons and files. Expected values come from the platform layer, from environment variables
 * or from small files written for the purpose, and Platform::IsWindows picks the expectation where
 * the systems differ. Tests that write files do so inside a TemporaryFolder of their own, so they
 * share no files and can run in any order. The browser check has a fixture because it changes an
 * environment variable of the whole process, which must be put back afterwards.
 */
#include "shared/SysUtils.hpp"

#include "TemporaryFolder.hpp"
#include "platform/Environment.hpp"
#include "platform/Locale.hpp"
#include "platform/Process.hpp"
#include "platform/Target.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Vantrel::Shared {
namespace {

namespace fs = std::filesystem;

constexpr char Delimiter = Platform::IsWindows ? '\\' : '/';

// In C++20 u8string() yields char8_t text, which does not convert to std::string, so the bytes are
// copied one by one. The opposite conversion, through std::u8string, is spelled out where a
// helper's answer becomes a path again.
std::string Utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

using Testing::TemporaryFolder;

TEST(SysUtils, FolderPathsEndInExactlyOneDelimiter) {
    for (const std::string& path :
         {TSysUtils::GetUserDesktopDirPath(), TSysUtils::GetUserDocumentsDirPath(),
          TSysUtils::GetUserAppDataDirPath(), TSysUtils::GetLocalAppDataDirPath(),
          TSysUtils::GetProgramFilesDirPath(), TSysUtils::GetTempDirPath()}) {
        // Fatal, because back() on an empty string is undefined.
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), Delimiter) << path;
        // A path of one character, such as "/", has no character before its delimiter to look at.
        if (path.size() > 1) {
            EXPECT_NE(path[path.size() - 2], Delimiter) << path;
        }
    }
    const std::string temporary = TSysUtils::GetTempDirPath();
    EXPECT_TRUE(fs::is_directory(fs::path(std::u8string(temporary.begin(), temporary.end()))));
}

TEST(SysUtils, LocalAppDataFollowsTheUsersSettings) {
    if constexpr (Platform::IsWindows) {
        const std::string path = TSysUtils::GetLocalAppDataDirPath();
        EXPECT_NE(path.find("AppData\\Local\\"), std::string::npos) << path;
    } else {
        // XDG_DATA_HOME is where the data of a user's applications live.
        const auto dataHome = Platform::ReadEnvironmentVariable("XDG_DATA_HOME");
        // An empty variable counts as unset, so nothing is asserted about the fallback folder in
        // that case.
        if (dataHome && !dataHome->empty()) {
            EXPECT_EQ(TSysUtils::GetLocalAppDataDirPath(), *dataHome + "/");
        }
    }
}

// Points the test loader at a version file through an environment variable, so a test decides what
// the loader reports by writing, emptying or removing that file. The file does not exist until
// WriteVersion is called.
class CheckEdgeIsInstalled : public testing::Test {
  protected:
    void SetUp() override {
        // Read before the write below, which would otherwise destroy the value TearDown has to
        // restore.
        previous_ = Platform::ReadEnvironmentVariable(VersionVariable);
        Platform::WriteEnvironmentVariable(VersionVariable, Utf8(versionFile_));
    }
    void TearDown() override {
        if (previous_) {
            Platform::WriteEnvironmentVariable(VersionVariable, *previous_);
        } else {
            // A variable that was not set before is removed rather than written as empty, so later
            // tests find the same state as earlier ones.
            Platform::RemoveEnvironmentVariable(VersionVariable);
        }
    }
    // Replaces the former content. The temporary stream is destroyed at the end of the statement,
    // so the text is flushed and the file closed before the loader reads it.
    void WriteVersion(const std::string& version) { std::ofstream(versionFile_) << version; }

    static constexpr const char* VersionVariable = "VTL_TEST_BROWSER_VERSION_FILE";
    TemporaryFolder folder_;
    // Initialised from folder_, so it has to stay declared after it.
    fs::path versionFile_ = folder_.Path() / "browser-version.txt";
    std::optional<std::string> previous_;
};

TEST_F(CheckEdgeIsInstalled, AnswersWhetherTheLoaderReportsAVersion) {
    WriteVersion("120.0.2210.91\n");
    EXPECT_TRUE(TSysUtils::CheckEdgeIsInstalled(VTL_TEST_BROWSER_LOADER));
    // An empty file and, further down, a missing one both have to count as "not installed";
    // finding a loader that runs is not enough.
    WriteVersion("");
    EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(VTL_TEST_BROWSER_LOADER));
    fs::remove(versionFile_);
    EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(VTL_TEST_BROWSER_LOADER));
}

TEST_F(CheckEdgeIsInstalled, IsFalseForAnythingThatIsNotALoader) {
    // A good version is in place, so a false answer below can only come from the path that is
    // passed.
    WriteVersion("120.0.2210.91\n");
    const fs::path notALibrary = folder_.Path() / "not-a-library.dll";
    std::ofstream(notALibrary) << "MZ but nothing more";
    // In order: a missing file, a file that is no library, a folder, a real library without the
    // loader's function, and an empty path.
    for (const std::string& path :
         {Utf8(folder_.Path() / "missing.dll"), Utf8(notALibrary), Utf8(folder_.Path()),
          std::string(VTL_TEST_LIBRARY_WITHOUT_LOADER), std::string()}) {
        EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(path)) << path;
    }
}

TEST(SysUtils, DeleteDirectoryRemovesTheWholeTree) {
    TemporaryFolder folder;
    // The space and the non-ASCII letter check that the UTF-8 path reaches the file system
    // unharmed.
    const fs::path tree = folder.Path() / "data folder ñ";
    fs::create_directories(tree / "Win64" / "EBWebView" / "Default");
    std::ofstream(tree / "Win64" / "loader.dll") << "x";
    std::ofstream(tree / "Win64" / "EBWebView" / "Default" / "Cookies") << "y";
    EXPECT_TRUE(TSysUtils::DeleteDirectory(Utf8(tree)));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(folder.Path()));
    // A folder that is already gone gives false, so callers cannot read false as "still there".
    EXPECT_FALSE(TSysUtils::DeleteDirectory(Utf8(tree)));
}

TEST(SysUtils, ShellExecAsAdminAndWaitAnswersTheExitCode) {
    if (!Platform::ProcessIsElevated() && !Platform::IsWindows) {
        GTEST_SKIP() << "needs root: pkexec would ask for a password";
    }
    EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(nullptr, VTL_TEST_EXIT_WITH_CODE, "7"), 7u);
    // Without an argument the helper program ends with 0, the same answer the next test expects
    // when nothing starts. The two outcomes cannot be told apart by the result.
    EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(nullptr, VTL_TEST_EXIT_WITH_CODE, ""), 0u);
}

TEST(SysUtils, ShellExecAsAdminAndWaitAnswersZeroWhenNothingStarts) {
    TemporaryFolder folder;
    EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(nullptr, Utf8(folder.Path() / "missing.exe"), ""),
              0u);
}

// Gives an empty string for a file that cannot be opened, so a missing file shows up as a failed
// comparison and not as an exception. Binary mode keeps line ends as they were written.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SysUtils, ExecAndWaitAnswersTheExitCodeOnceTheProgramEnded) {
    TemporaryFolder folder;
    // Quoted so that a path with spaces stays one argument of the command line.
    const std::string program = Platform::QuoteCommandLineArgument(VTL_TEST_EXIT_WITH_CODE);
    const struct {
        std::string commandLine;
        std::uint32_t exitCode;
    } cases[] = {
        {program + " 7", 7},
        {program + " 255", 255},
        {program, 0},
        {Platform::QuoteCommandLineArgument(Utf8(folder.Path() / "missing.exe")) + " 7", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TSysUtils::ExecAndWait(c.commandLine), c.exitCode) << c.commandLine;
    }
}

TEST(SysUtils, ExecCmdWaitsWhenAskedAndIgnoresWhatCannotStart) {
    TemporaryFolder folder;
    const fs::path written = folder.Path() / "written by the command.txt";
    const std::string target = Platform::QuoteCommandLineArgument(Utf8(written));
    // The interpreter takes a while to start (and on Linux pauses first), so
    // a call that did not wait would find nothing.
    const std::string command = Platform::IsWindows
                                    ? "cmd.exe /C echo done>" + target
                                    : "/bin/sh -c 'sleep 0.2; echo done > \"$0\"' " + target;
    TSysUtils::ExecCmd(command, true);
    // Only four characters are compared because the line end differs: cmd.exe writes "\r\n", the
    // shell "\n".
    EXPECT_EQ(ReadText(written).substr(0, 4), "done");
    // Nothing is asserted on purpose: the test fails if the call throws.
    TSysUtils::ExecCmd(Platform::QuoteCommandLineArgument(Utf8(folder.Path() / "missing.exe")),
                       true);
}

TEST(SysUtils, GetDosOutputReturnsOutputAndErrorsInOrder) {
    TemporaryFolder folder;
    // The first word goes to standard output and the second to standard error, and && runs them
    // one after the other. Finding both in order shows that the two streams end up in one text.
    const std::string output = TSysUtils::GetDosOutput("echo first&& echo second 1>&2", "", false);
    const auto first = output.find("first");
    const auto second = output.find("second");
    // Fatal, because npos is the largest value: if "second" were missing, the comparison below
    // would still pass.
    ASSERT_NE(first, std::string::npos) << output;
    ASSERT_NE(second, std::string::npos) << output;
    EXPECT_LT(first, second);
    const std::string where =
        TSysUtils::GetDosOutput(Platform::IsWindows ? "cd" : "pwd", Utf8(folder.Path()), false);
    // Only the folder's own name is looked for, as the shell may spell the path leading to it
    // differently, for example with a link resolved.
    EXPECT_NE(where.find(Utf8(folder.Path().filename())), std::string::npos) << where;
    // The command would print "x" anywhere, so the empty answer shows that it does not run when
    // its working folder is missing.
    EXPECT_EQ(TSysUtils::GetDosOutput("echo x", Utf8(folder.Path() / "missing"), false), "");
}

TEST(SysUtils, IsValidFilePathRefusesNamesTheSystemRefuses) {
    TemporaryFolder folder;
    const std::string base = Utf8(folder.Path()) + Delimiter;
    const struct {
        std::string path;
        bool valid;
    } common[] = {
        {base + "app.exe", true},
        {base + "not yet" + Delimiter + "made" + Delimiter + "app.exe", true},
        {"relative" + std::string(1, Delimiter) + "app.exe", true},
        {base + "caf\xC3\xA9.exe", true},
        {"", false},
    };
    for (const auto& c : common) {
        EXPECT_EQ(TSysUtils::IsValidFilePath(c.path), c.valid) << c.path;
    }
    if constexpr (Platform::IsWindows) {
        for (const char* name : {"a<b.exe", "a>b", "a|b", "a\"b", "a?b", "a*b"}) {
            EXPECT_FALSE(TSysUtils::IsValidFilePath(base + name)) << name;
            // The same name used as a folder, which shows that the check covers the inner parts of
            // a path and not just the last one.
            EXPECT_FALSE(TSysUtils::IsValidFilePath(base + name + "\\app.exe")) << name;
        }
        EXPECT_TRUE(TSysUtils::IsValidFilePath("C:/apps/app.exe"));
    } else {
        // Characters Windows refuses are ordinary in Linux names, the backslash included.
        EXPECT_TRUE(TSysUtils::IsValidFilePath(base + "a<b|c?*\"\\.exe"));
        // A Linux file name may have up to 255 bytes. One more is refused, both as the last name
        // and as a folder in the middle.
        EXPECT_TRUE(TSysUtils::IsValidFilePath(base + std::string(255, 'n')));
        EXPECT_FALSE(TSysUtils::IsValidFilePath(base + std::string(256, 'n')));
        EXPECT_FALSE(TSysUtils::IsValidFilePath(base + std::string(256, 'n') + "/app"));
        // The length is given explicitly, because a plain literal would end at the zero byte and
        // leave the valid name "a".
        EXPECT_FALSE(TSysUtils::IsValidFilePath(base + std::string("a\0b", 3)));
    }
}

TEST(SysUtils, ComputerAndUserNamesAreTheSystemsOwn) {
    if constexpr (Platform::IsWindows) {
        EXPECT_EQ(TSysUtils::GetComputerNetName(),
                  Platform::ReadEnvironmentVariable("COMPUTERNAME").value_or("?"));
        EXPECT_EQ(TSysUtils::GetUserFromWindows(),
                  Platform::ReadEnvironmentVariable("USERNAME").value_or("?"));
    } else {
        std::string host = ReadText("/proc/sys/kernel/hostname");
        // The kernel ends the name with a newline. Were the text nothing but newlines, npos + 1
        // would wrap to 0 and erase all of it.
        host.erase(host.find_last_not_of('\n') + 1);
        EXPECT_EQ(TSysUtils::GetComputerNetName(), host);
        const std::string user = TSysUtils::GetUserFromWindows();
        EXPECT_NE(user, "Unknown");
        const std::string id = TSysUtils::GetDosOutput("id -un", "", false);
        // id prints the name followed by a newline, which is added to the user name before
        // comparing.
        EXPECT_EQ(user + "\n", id);
    }
}

TEST(SysUtils, TrueFontWidthGrowsWithTheText) {
    const Platform::FontDescription font{Platform::IsWindows ? "Tahoma" : "Sans", 10, false, false};
    const int one = TSysUtils::TrueFontWidth(font, "W");
    const int three = TSysUtils::TrueFontWidth(font, "WWW");
    EXPECT_GT(one, 0);
    // Compared with two letters and not with exactly three, which leaves room for rounding and
    // spacing while still showing that the whole text is measured.
    EXPECT_GT(three, 2 * one);
    EXPECT_EQ(TSysUtils::TrueFontWidth(font, ""), 0);
    Platform::FontDescription larger = font;
    larger.PointSize = 20;
    EXPECT_GT(TSysUtils::TrueFontWidth(larger, "WWW"), three);
}

TEST(SysUtils, ExtractExeIconIsFalseForAFileWithoutIcons) {
    TemporaryFolder folder;
    Platform::RgbaImage image;
    // A marker value: a failed extraction must leave the caller's image untouched, so it has to be
    // 99 still after both calls.
    image.Width = 99;
    for (const std::string& path :
         {std::string(VTL_TEST_EXIT_WITH_CODE), Utf8(folder.Path() / "missing.exe")}) {
        EXPECT_FALSE(TSysUtils::ExtractExeIcon(path, image)) << path;
        EXPECT_EQ(image.Width, 99) << "left as it was";
    }
}

TEST(SysUtils, GetLnkFilePathIsEmptyForWhatIsNoLink) {
    TemporaryFolder folder;
    std::ofstream(folder.Path() / "text.lnk") << "not a link";
    EXPECT_EQ(TSysUtils::GetLnkFilePath(Utf8(folder.Path() / "text.lnk")), "");
    EXPECT_EQ(TSysUtils::GetLnkFilePath(Utf8(folder.Path() / "missing.lnk")), "");
}

// A unit is used only when the size is greater than one of it, so 1024 stays "1024 bytes" and 1025
// becomes "1 KB". At most two decimals are written, and trailing zeros are dropped: 1536 / 1024
// gives 1.5, not 1.50.
TEST(SysUtils, FormatByteSizeUsesTheLargestUnitItExceeds) {
    const std::string separator = Platform::UserDecimalSeparator();
    const struct {
        std::int64_t bytes;
        std::string text;
    } cases[] = {
        {0, "0 bytes"},
        {1024, "1024 bytes"},
        {1025, "1 KB"},
        {1536, "1" + separator + "5 KB"},
        {1048576, "1024 KB"},
        {1073741824, "1024 MB"},
        {1073741825, "1 GB"},
        {5LL * 1073741824 + 1073741824 / 3, "5" + separator + "33 GB"},
        {1048576 + 1048576 / 100, "1" + separator + "01 MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TSysUtils::FormatByteSize(c.bytes), c.text) << c.bytes;
    }
}

TEST(SysUtils, DirectoryListingsAndSizes) {
    TemporaryFolder folder;
    const fs::path root = folder.Path();
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(root / "Second.dir");
    for (const auto& [name, size] : std::initializer_list<std::pair<const char*, std::size_t>>{
             {"a.txt", 10}, {"b.TXT", 20}, {"c.bin", 30}, {"noext", 5}, {"sub/inner.txt", 1000}}) {
        std::ofstream(root / name, std::ios::binary) << std::string(size, 'x');
    }
    const auto listed = [&](bool includeDirs, const char* mask) {
        // The list starts with an entry to show that the call replaces the content instead of
        // adding to it.
        std::vector<std::string> list{"stale"};
        TSysUtils::GetDirectoryFiles(Utf8(root), includeDirs, list, mask);
        std::vector<std::string> names;
        for (const std::string& path : list) {
            names.push_back(Utf8(fs::path(std::u8string(path.begin(), path.end())).filename()));
        }
        // Folders come first; within each group the system's order is kept.
        const auto firstFile = std::find_if(names.begin(), names.end(), [&](const auto& name) {
            return !fs::is_directory(root / name);
        });
        EXPECT_TRUE(std::all_of(firstFile, names.end(),
                                [&](const auto& name) { return !fs::is_directory(root / name); }));
        // The order within a group depends on the file system, so both groups are sorted
        // separately. Sorting the whole list would hide whether folders really came first.
        std::sort(names.begin(), firstFile);
        std::sort(firstFile, names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    // "*.*" also matches "noext", which has no dot.
    EXPECT_EQ(listed(false, "*.*"), (Names{"a.txt", "b.TXT", "c.bin", "noext"}));
    EXPECT_EQ(listed(true, "*.*"),
              (Names{"Second.dir", "sub", "a.txt", "b.TXT", "c.bin", "noext"}));
    // Folders are asked for, but neither "sub" nor "Second.dir" matches: the mask applies to
    // folders too.
    EXPECT_EQ(listed(true, "?.bin"), (Names{"c.bin"}));
    EXPECT_EQ(listed(false, "*.txt"),
              Platform::IsWindows ? (Names{"a.txt", "b.TXT"}) : (Names{"a.txt"}));
    std::vector<std::string> none{"stale"};
    TSysUtils::GetDirectoryFiles(Utf8(root / "missing"), true, none, "*.*");
    EXPECT_TRUE(none.empty());

    EXPECT_EQ(TSysUtils::GetSizeOfFile(Utf8(root / "c.bin")), 30);
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    EXPECT_EQ(TSysUtils::GetSizeOfFile(Utf8(root / "missing")), -1);
    // 10 + 20 + 30 + 5 = 65; the 1000 bytes of sub/inner.txt are left out.
    EXPECT_EQ(TSysUtils::GetSizeOfDir(Utf8(root), true), 65) << "only what lies directly inside";
    // "deeper" is not counted. This has to run before the copy below, which adds a third folder to
    // the root.
    EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Utf8(root)), 2);
    EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Utf8(root / "missing")), 0);

    ASSERT_TRUE(TSysUtils::CopyDirectory(Utf8(root / "sub"), Utf8(root / "copy")));
    EXPECT_EQ(TSysUtils::GetSizeOfFile(Utf8(root / "copy" / "inner.txt")), 1000);
    EXPECT_TRUE(fs::is_directory(root / "copy" / "deeper"));
    // The 10 bytes replace a file of 30, so a target that was not truncated would show the wrong
    // size.
    ASSERT_TRUE(TSysUtils::CopyFile(Utf8(root / "a.txt"), Utf8(root / "c.bin")));
    EXPECT_EQ(TSysUtils::GetSizeOfFile(Utf8(root / "c.bin")), 10);
    EXPECT_FALSE(TSysUtils::CopyFile(Utf8(root / "missing"), Utf8(root / "d.bin")));
    // Opening the same file as source and target could empty it before it is read, hence the
    // refusal and the size check that follows.
    EXPECT_FALSE(TSysUtils::CopyFile(Utf8(root / "c.bin"), Utf8(root / "c.bin")));
    EXPECT_EQ(TSysUtils::GetSizeOfFile(Utf8(root / "c.bin")), 10)
        << "a copy onto itself loses nothing";
    fs::resize_file(root / "a.txt", 0);
    // An empty source is a copy like any other: it succeeds and leaves the target with 0 bytes.
    ASSERT_TRUE(TSysUtils::CopyFile(Utf8(root / "a.txt"), Utf8(root / "c.bin")));
    EXPECT_EQ(TSysUtils::GetSizeOfFile(Utf8(root / "c.bin")), 0);
    EXPECT_TRUE(TSysUtils::FilesHaveSameDateTime(Utf8(root / "a.txt"), Utf8(root / "a.txt")));
    EXPECT_THROW(TSysUtils::FilesHaveSameDateTime(Utf8(root / "a.txt"), Utf8(root / "missing")),
                 fs::filesystem_error);
}

TEST(SysUtils, RemoveUTFBoomFromFileDropsOnlyAByteOrderMark) {
    TemporaryFolder folder;
    const struct {
        std::string content;
        std::string expected;
    } cases[] = {
        {"\xEF\xBB\xBF[App]\nID=x\n", "[App]\nID=x\n"},
        {"\xEF\xBB\xBF", ""},
        {"[App]\n", "[App]\n"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFtwo", "\xEF\xBB\xBFtwo"},
    };
    const fs::path file = folder.Path() / "vtl.ini";
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        TSysUtils::RemoveUTFBoomFromFile(Utf8(file));
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.expected);
    }
    // Two bytes are fewer than the three of a mark, and such a file raises an error, while a file
    // holding just the mark becomes empty.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "ab";
    EXPECT_THROW(TSysUtils::RemoveUTFBoomFromFile(Utf8(file)), std::runtime_error);
    EXPECT_THROW(TSysUtils::RemoveUTFBoomFromFile(Utf8(folder.Path() / "missing")),
                 std::runtime_error);
}

TEST(SysUtils, RelativeNamesAreExpandedAgainstTheBaseFolder) {
    const std::string base = Platform::IsWindows ? "C:\\apps\\demo" : "/apps/demo";
    const std::string d(1, Delimiter);
    EXPECT_EQ(TSysUtils::ExpandFileNameRelBaseDir("www" + d + "." + d + "index.html", base),
              base + d + "www" + d + "index.html");
    // The base is given with a trailing delimiter here and without one above; both forms must
    // work. The ".." takes away "demo".
    EXPECT_EQ(TSysUtils::ExpandFileNameRelBaseDir(".." + d + "icon.ico", base + d),
              (Platform::IsWindows ? "C:\\apps" : "/apps") + d + "icon.ico");
    const std::string absolute = Platform::IsWindows ? "D:\\x\\y.ico" : "/x/y.ico";
    EXPECT_EQ(TSysUtils::ExpandFileNameRelBaseDir(absolute, base), absolute);
    EXPECT_EQ(TSysUtils::GetParentDirPath(base + d + "www"), base + d);
    // A trailing delimiter does not count as a level: with or without it the parent is the same,
    // and the answer ends in a delimiter.
    EXPECT_EQ(TSysUtils::GetParentDirPath(base + d + "www" + d), base + d);
}

} // namespace
} // namespace Vantrel::Shared
