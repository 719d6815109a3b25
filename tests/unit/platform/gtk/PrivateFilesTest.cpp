// What the runtime creates for itself is the user's alone: the file mode
// mask, the scope that gives a page's files the user's modes back, and the
// single-instance lock when the session gives no runtime folder.
#include "platform/PrivateFiles.hpp"

#include "TemporaryFolder.hpp"
#include "platform/SingleInstance.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace Vantrel::Platform {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

using Folder = Testing::TemporaryFolder;

// Sets an environment variable for the life of the object, or unsets it.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrivateFiles, TheRuntimesFilesArePrivateAndAPagesKeepTheUsersModes) {
    const mode_t before = umask(022);
    Folder folder;
    KeepCreatedFilesPrivate();
    const auto create = [&](const char* name) {
        fs::create_directory(folder.Path() / name);
        close(open((folder.Path() / name / "file").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666));
    };
    create("runtime");
    {
        const UserFileModes page;
        { const UserFileModes nested; }
        create("page");
    }
    create("after");
    EXPECT_EQ(ModeOf(folder.Path() / "runtime"), 0700u);
    EXPECT_EQ(ModeOf(folder.Path() / "runtime" / "file"), 0600u);
    EXPECT_EQ(ModeOf(folder.Path() / "page"), 0755u);
    EXPECT_EQ(ModeOf(folder.Path() / "page" / "file"), 0644u);
    EXPECT_EQ(ModeOf(folder.Path() / "after" / "file"), 0600u);
    umask(before);
}

// Without $XDG_RUNTIME_DIR the lock lies in a folder of the user's own,
// which another account can neither hold nor put in the way.
TEST(PrivateFiles, TheSingleInstanceLockIsTheUsersAlone) {
    Folder temporary;
    Folder cache;
    const ScopedVariable noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedVariable temporaryFolder("TMPDIR", temporary.Path().string());
    const ScopedVariable cacheFolder("XDG_CACHE_HOME", cache.Path().string());
    const std::string name = "com.example.private-lock";

    // Another holder of the shared place where the lock used to be.
    const int planted = open((temporary.Path() / ("vantrel-" + name + ".lock")).c_str(),
                             O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(flock(planted, LOCK_EX | LOCK_NB), 0);
    {
        SingleInstanceLock first(name);
        EXPECT_FALSE(first.AlreadyExisted()) << "another account's lock stops the app";
        SingleInstanceLock second(name);
        EXPECT_TRUE(second.AlreadyExisted());
        const fs::path own = temporary.Path() / ("vantrel-" + std::to_string(geteuid()));
        EXPECT_EQ(ModeOf(own), 0700u);
        EXPECT_EQ(ModeOf(own / ("vantrel-" + name + ".lock")), 0600u);
    }
    close(planted);

    // The user's folder there made first by someone else, open to all: the
    // lock goes to the cache folder instead, and still holds.
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another account";
    }
    Folder squatted;
    const ScopedVariable squattedTemporary("TMPDIR", squatted.Path().string());
    const fs::path taken = squatted.Path() / ("vantrel-" + std::to_string(geteuid()));
    fs::create_directory(taken);
    ASSERT_EQ(chown(taken.c_str(), 12345, 12345), 0);
    ASSERT_EQ(chmod(taken.c_str(), 0777), 0);
    SingleInstanceLock first(name);
    EXPECT_FALSE(first.AlreadyExisted());
    SingleInstanceLock second(name);
    EXPECT_TRUE(second.AlreadyExisted());
    EXPECT_TRUE(fs::is_empty(taken));
    EXPECT_TRUE(fs::exists(cache.Path() / "vantrel-locks" / ("vantrel-" + name + ".lock")));
}

} // namespace
} // namespace Vantrel::Platform
