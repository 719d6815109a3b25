#pragma once

#include "platform/MenuItem.hpp"

#include <cstdint>

namespace Vantrel::Bridge {

using Platform::TMenuItem;

// Depth first, the starting item itself first: the first item whose tag is
// `itemId`, or nullptr.
TMenuItem* FindMenuItem(TMenuItem& item, std::int32_t itemId);

} // namespace Vantrel::Bridge
