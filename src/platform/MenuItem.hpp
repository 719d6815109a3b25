#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Menus as plain data: the tree a page's menu JSON builds, which the platform
// shows as a window's menu bar or as the tray icon's pop-up menu. A click is
// reported by the item's tag.
namespace Vantrel::Platform {

struct TMenuItem {
    // "-" draws a separator; "&" marks the access key.
    std::string Caption;
    bool Enabled = true;
    // Index into the menu's images, -1 for none.
    std::int32_t ImageIndex = -1;
    // The item ID the page gave.
    std::int32_t Tag = 0;
    // Command items report their clicks; an item given sub-items, even an
    // empty list of them, does nothing when clicked.
    bool ReportsClicks = true;
    std::vector<std::unique_ptr<TMenuItem>> Items;

    TMenuItem& Add();
    bool IsSeparator() const { return Caption == "-"; }
};

// A sub-item as a menu shows it, with the caption it shows.
struct TShownItem {
    const TMenuItem* Item;
    std::string Caption;
};

// The sub-items of `parent` as a menu shows them: a separator at the start or
// the end, or right after another separator, is left out, and an item
// without an access key gets one: its first letter or digit that no sibling
// has as its key yet.
std::vector<TShownItem> ShownItems(const TMenuItem& parent);

// A caption in the underline form of GTK and D-Bus menus: "&x" marks x as
// the access key ("_x"), "&&" is a literal ampersand and "_" stays a literal
// underscore ("__").
std::string UnderlineMnemonics(std::string_view caption);

// A picture for menu items: the bytes of a picture file (PNG, ICO, BMP or
// JPEG, whatever the system's decoder reads) and the name it is known by.
struct TMenuImage {
    std::string Name;
    std::string Bytes;
};

// A whole menu: its items below the root (the root itself is not shown) and
// the pictures they refer to.
struct TMenu {
    TMenuItem Root;
    std::vector<TMenuImage> Images;
};

} // namespace Vantrel::Platform
