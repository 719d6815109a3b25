#include "bridge/MenuItems.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Bridge {
namespace {

// root(0) > [a(1) > [a1(7), a2(3)], b(7) > [b1(9)], c(3)]
TMenuItem MakeTree() {
    TMenuItem root;
    auto add = [](TMenuItem& parent, const char* caption, std::int32_t tag) -> TMenuItem& {
        TMenuItem& item = parent.Add();
        item.Caption = caption;
        item.Tag = tag;
        return item;
    };
    TMenuItem& a = add(root, "a", 1);
    add(a, "a1", 7);
    add(a, "a2", 3);
    add(add(root, "b", 7), "b1", 9);
    add(root, "c", 3);
    return root;
}

TEST(FindMenuItem, SearchesDepthFirstWithTheStartingItemFirst) {
    TMenuItem root = MakeTree();
    const struct {
        std::int32_t id;
        const char* caption;
    } cases[] = {
        {1, "a"},  {7, "a1"},          // a child of the first item comes before a later sibling
        {3, "a2"}, {9, "b1"}, {0, ""}, // the starting item itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const TMenuItem* found = FindMenuItem(root, c.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Caption, c.caption);
    }
    EXPECT_EQ(FindMenuItem(root, 42), nullptr);
    EXPECT_EQ(FindMenuItem(*root.Items[1], 3), nullptr); // only below the starting item
}

TEST(ShownItems, LeaveOutSeparatorsAtTheEndsAndAfterAnotherAndGiveEveryItemAnAccessKey) {
    const struct {
        std::vector<const char*> captions;
        std::string shown;
    } cases[] = {
        {{"-", "a", "-", "-", "b", "-"}, "&a - &b"},
        {{"-", "-"}, ""},
        {{}, ""},
        // Keys the page chose stay and are not given again, in any case.
        {{"Open", "&Options", "Save"}, "O&pen &Options &Save"},
        {{"Sub", "Size", "s&t"}, "&Sub S&ize s&t"},
        // Only letters and digits; "&&" is a literal ampersand.
        {{"&&x", "1 2", "-", "..."}, "&&&x &1 2 - ..."},
    };
    for (const auto& c : cases) {
        TMenuItem parent;
        for (const char* caption : c.captions) {
            parent.Add().Caption = caption;
        }
        std::string shown;
        for (const Platform::TShownItem& item : Platform::ShownItems(parent)) {
            shown += (shown.empty() ? "" : " ") + item.Caption;
        }
        EXPECT_EQ(shown, c.shown) << c.captions.size();
    }
}

TEST(UnderlineMnemonics, AmpersandsBecomeUnderlines) {
    const std::pair<const char*, const char*> cases[] = {
        {"&File", "_File"}, {"Save &as", "Save _as"},
        {"R&&D", "R&D"},    {"snake_case", "snake__case"},
        {"end&", "end&"},   {"&&&x", "&_x"},
        {"plain", "plain"},
    };
    for (const auto& [caption, underlined] : cases) {
        EXPECT_EQ(Platform::UnderlineMnemonics(caption), underlined) << caption;
    }
}

} // namespace
} // namespace Vantrel::Bridge
