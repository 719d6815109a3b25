#pragma once

// Menus as data: the tree the page's menu JSON builds, which the platform
// layer shows as a main menu or a tray menu.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Bridge {

struct TMenuItem {
    std::string Caption;
    bool Enabled = true;
    std::string ImageName;
    std::int32_t ImageIndex = -1;
    // The item ID the page gave.
    std::int32_t Tag = 0;
    // Items without sub-items are commands; a click runs this.
    std::function<void(const TMenuItem&)> OnClick;
    std::vector<std::unique_ptr<TMenuItem>> Items;

    TMenuItem& Add();
};

// Depth first, the starting item itself first: the first item whose tag is
// `itemId`, or nullptr.
TMenuItem* FindMenuItem(TMenuItem& item, std::int32_t itemId);

} // namespace Vantrel::Bridge
