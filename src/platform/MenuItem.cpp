#include "platform/MenuItem.hpp"

namespace Vantrel::Platform {

TMenuItem& TMenuItem::Add() {
    return *Items.emplace_back(std::make_unique<TMenuItem>());
}

} // namespace Vantrel::Platform
