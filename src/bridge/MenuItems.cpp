#include "bridge/MenuItems.hpp"

#include <memory>

namespace Vantrel::Bridge {

TMenuItem* FindMenuItem(TMenuItem& item, std::int32_t itemId) {
    if (item.Tag == itemId) {
        return &item;
    }
    for (const std::unique_ptr<TMenuItem>& child : item.Items) {
        if (TMenuItem* found = FindMenuItem(*child, itemId)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace Vantrel::Bridge
