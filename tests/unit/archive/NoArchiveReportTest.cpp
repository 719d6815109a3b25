#include "archive/ExeUtils.hpp"
#include "archive/ZipArchive.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace Vantrel::Archive {
namespace {

// Without a display the report goes to standard error, where the death test
// can see it.
TEST(NoArchiveReportDeathTest, TheRunningProgramWithoutAnArchiveReportsAndExitsWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::ostringstream stream;
            TExeUtils().GetZipFromExe(stream);
        },
        testing::ExitedWithCode(0), "Error: This is not a valid Windows application");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            TZipArchive zip;
            TExeUtils().OpenZipFromExe(zip);
        },
        testing::ExitedWithCode(0), "This is not a valid Windows application");
}

} // namespace
} // namespace Vantrel::Archive
