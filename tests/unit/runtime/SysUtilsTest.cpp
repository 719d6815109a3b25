#include "shared/SysUtils.hpp"

#include "platform/Environment.hpp"
#include "platform/Process.hpp"
#include "platform/Target.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace Vantrel::Shared {
namespace {

namespace fs = std::filesystem;

constexpr char Delimiter = Platform::IsWindows ? '\\' : '/';

std::string Utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A fresh folder for one test, removed afterwards.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        path_ = fs::temp_directory_path() /
                ("vtl-startup-" + std::to_string(std::random_device{}()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

TEST(SysUtils, FolderPathsEndInExactlyOneDelimiter) {
    for (const std::string& path :
         {TSysUtils::GetUserDesktopDirPath(), TSysUtils::GetUserDocumentsDirPath(),
          TSysUtils::GetUserAppDataDirPath(), TSysUtils::GetLocalAppDataDirPath(),
          TSysUtils::GetProgramFilesDirPath(), TSysUtils::GetTempDirPath()}) {
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), Delimiter) << path;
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
        if (dataHome && !dataHome->empty()) {
            EXPECT_EQ(TSysUtils::GetLocalAppDataDirPath(), *dataHome + "/");
        }
    }
}

class CheckEdgeIsInstalled : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = Platform::ReadEnvironmentVariable(VersionVariable);
        Platform::WriteEnvironmentVariable(VersionVariable, Utf8(versionFile_));
    }
    void TearDown() override {
        if (previous_) {
            Platform::WriteEnvironmentVariable(VersionVariable, *previous_);
        } else {
            Platform::RemoveEnvironmentVariable(VersionVariable);
        }
    }
    void WriteVersion(const std::string& version) { std::ofstream(versionFile_) << version; }

    static constexpr const char* VersionVariable = "VTL_TEST_BROWSER_VERSION_FILE";
    TemporaryFolder folder_;
    fs::path versionFile_ = folder_.Path() / "browser-version.txt";
    std::optional<std::string> previous_;
};

TEST_F(CheckEdgeIsInstalled, AnswersWhetherTheLoaderReportsAVersion) {
    WriteVersion("120.0.2210.91\n");
    EXPECT_TRUE(TSysUtils::CheckEdgeIsInstalled(VTL_TEST_BROWSER_LOADER));
    WriteVersion("");
    EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(VTL_TEST_BROWSER_LOADER));
    fs::remove(versionFile_);
    EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(VTL_TEST_BROWSER_LOADER));
}

TEST_F(CheckEdgeIsInstalled, IsFalseForAnythingThatIsNotALoader) {
    WriteVersion("120.0.2210.91\n");
    const fs::path notALibrary = folder_.Path() / "not-a-library.dll";
    std::ofstream(notALibrary) << "MZ but nothing more";
    for (const std::string& path :
         {Utf8(folder_.Path() / "missing.dll"), Utf8(notALibrary), Utf8(folder_.Path()),
          std::string(VTL_TEST_LIBRARY_WITHOUT_LOADER), std::string()}) {
        EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(path)) << path;
    }
}

TEST(SysUtils, DeleteDirectoryRemovesTheWholeTree) {
    TemporaryFolder folder;
    const fs::path tree = folder.Path() / "data folder ñ";
    fs::create_directories(tree / "Win64" / "EBWebView" / "Default");
    std::ofstream(tree / "Win64" / "loader.dll") << "x";
    std::ofstream(tree / "Win64" / "EBWebView" / "Default" / "Cookies") << "y";
    EXPECT_TRUE(TSysUtils::DeleteDirectory(Utf8(tree)));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(folder.Path()));
    EXPECT_FALSE(TSysUtils::DeleteDirectory(Utf8(tree)));
}

TEST(SysUtils, ShellExecAsAdminAndWaitAnswersTheExitCode) {
    if (!Platform::ProcessIsElevated() && !Platform::IsWindows) {
        GTEST_SKIP() << "needs root: pkexec would ask for a password";
    }
    EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(nullptr, VTL_TEST_EXIT_WITH_CODE, "7"), 7u);
    EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(nullptr, VTL_TEST_EXIT_WITH_CODE, ""), 0u);
}

TEST(SysUtils, ShellExecAsAdminAndWaitAnswersZeroWhenNothingStarts) {
    TemporaryFolder folder;
    EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(nullptr, Utf8(folder.Path() / "missing.exe"), ""),
              0u);
}

} // namespace
} // namespace Vantrel::Shared
