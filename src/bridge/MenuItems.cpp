#include "bridge/MenuItems.hpp"

namespace Vantrel::Bridge {

TMenuItem& TMenuItem::Add() {
    return *Items.emplace_back(std::make_unique<TMenuItem>());
}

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
