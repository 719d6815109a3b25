/*
 * Tests the theme table and the switch between themes. The active theme is static state shared by
 * all tests in the process, so those that change it use a fixture that puts "Windows" back. The
 * list tests check the names and resources in the table and leave the active theme alone.
 */
#include "shared/StylesUtils.hpp"

#include "shared/Unicode.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vantrel::Shared {
namespace {

class Themes : public testing::Test {
  protected:
    // Runs after a failed test as well, so the next one starts from "Windows", which the first
    // test expects.
    void TearDown() override { TStylesUtils::TrySetStyle("Windows", false); }
};

TEST_F(Themes, ActivationIgnoresCaseAndReportsTheTablesName) {
    EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows");
    TStylesUtils::TrySetStyle("luna", false);
    EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Luna");
    TStylesUtils::TrySetStyle("WINDOWS10 SLATEGRAY", false);
    EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows10 SlateGray");
    TStylesUtils::TrySetStyle("windows", false);
    EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows");
}

TEST_F(Themes, AnUnknownNameLeavesTheActiveTheme) {
    TStylesUtils::TrySetStyle("Carbon", false);
    // Near misses of real names: matching ignores case but neither trims spaces nor accepts a file
    // extension.
    for (const char* name : {"Carbon2", "", " Carbon", "Windows 10", "AMAKRITS.vsf"}) {
        EXPECT_FALSE(TStyleManager::TrySetStyle(name, false)) << name;
        EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Carbon");
    }
}

TEST(ThemeList, HoldsTheFortyNamesSortedWithoutRegardToCase) {
    // The old entry proves that the list is replaced and not appended to.
    std::vector<std::string> names{"stale"};
    TStylesUtils::GetAvailables(names, true);
    ASSERT_EQ(names.size(), 40u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return Unicode::AsciiLowerCase(a) < Unicode::AsciiLowerCase(b);
    }));
    EXPECT_NE(std::find(names.begin(), names.end(), "Windows"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "stale"), names.end());
    // Comparing neighbours is enough to find a duplicate, because the list has just been shown to
    // be sorted.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());

    TStylesUtils::GetAvailables(names, false);
    ASSERT_EQ(names.size(), 40u);
    // Without sorting, the table's own order is kept, and "Windows" stands first in it.
    EXPECT_EQ(names.front(), "Windows");
}

TEST(ThemeList, EveryBuiltInThemeHasItsOwnResource) {
    std::vector<std::string_view> resources;
    for (const TThemeEntry& theme : TStyleManager::Themes()) {
        if (theme.Name == "Windows") {
            EXPECT_TRUE(theme.ResourceName.empty());
        } else {
            resources.push_back(theme.ResourceName);
        }
    }
    // Forty themes less "Windows", which has no resource. Sorting then brings equal names together
    // for the duplicate check.
    EXPECT_EQ(resources.size(), 39u);
    std::sort(resources.begin(), resources.end());
    EXPECT_EQ(std::adjacent_find(resources.begin(), resources.end()), resources.end());
    const auto windows10 =
        std::find_if(TStyleManager::Themes().begin(), TStyleManager::Themes().end(),
                     [](const auto& t) { return t.Name == "Windows10"; });
    // The resource called "WINDOWS" belongs to the theme "Windows10" and not to "Windows", so a
    // resource name cannot be derived from the theme's name.
    EXPECT_EQ(windows10->ResourceName, "WINDOWS");
}

} // namespace
} // namespace Vantrel::Shared
