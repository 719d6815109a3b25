/*
 * Checks how a path used by an application is resolved against the application's folder. The style
 * is an argument, not taken from the platform, so both sets of rules are tested on every system.
 */
#include "shared/Paths.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Shared::Paths {
namespace {

// Relative paths get backslashes and the folder in front, whereas a path with a drive letter or
// server name is returned unchanged, slashes included. ".." is kept, not folded, and "1:x" counts
// as relative because a drive must be a letter.
TEST(ResolveAppPath, WindowsRules) {
    const char* app = "C:\\Apps\\x\\";
    const struct {
        const char* path;
        const char* resolved;
    } cases[] = {
        {"data/a.txt", "C:\\Apps\\x\\data\\a.txt"},
        {"\\data\\a.txt", "C:\\Apps\\x\\data\\a.txt"},
        {"/data/a.txt", "C:\\Apps\\x\\data\\a.txt"},
        {"a.txt", "C:\\Apps\\x\\a.txt"},
        {"C:/Windows/win.ini", "C:/Windows/win.ini"},
        {"d:relative.txt", "d:relative.txt"},
        {"\\\\server\\share\\a", "\\\\server\\share\\a"},
        {"../up.txt", "C:\\Apps\\x\\..\\up.txt"},
        {"1:x", "C:\\Apps\\x\\1:x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveAppPath(c.path, app, PathStyle::Windows), c.resolved) << c.path;
    }
    // A folder given without a trailing delimiter gets one.
    EXPECT_EQ(ResolveAppPath("a.txt", "C:\\Apps", PathStyle::Windows), "C:\\Apps\\a.txt");
}

// A leading "/" makes a path absolute here, and a drive letter has no meaning.
TEST(ResolveAppPath, LinuxRules) {
    const char* app = "/opt/x/";
    const struct {
        const char* path;
        const char* resolved;
    } cases[] = {
        {"data/a.txt", "/opt/x/data/a.txt"},
        {"/data/a.txt", "/data/a.txt"},
        {"data\\a.txt", "/opt/x/data/a.txt"},
        // A page written for Windows means the executable's folder here too.
        {"\\data\\a.txt", "/opt/x/data/a.txt"},
        {"C:/Windows/win.ini", "/opt/x/C:/Windows/win.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveAppPath(c.path, app, PathStyle::Posix), c.resolved) << c.path;
    }
}

} // namespace
} // namespace Vantrel::Shared::Paths
