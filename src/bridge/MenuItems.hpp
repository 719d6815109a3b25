#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"
#include "platform/MenuItem.hpp"
#include "platform/SystemResult.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// The menus a page describes as JSON: the main window's menu bar and the
// tray icon's pop-up menu. Both are built alike; they differ in the names of
// their images and in the event a click fires.
namespace Vantrel::Bridge {

using Platform::TMenu;
using Platform::TMenuItem;

enum class TMenuKind { MainMenu, TrayMenu };

// Depth first, the starting item itself first: the first item whose tag is
// `itemId`, or nullptr.
TMenuItem* FindMenuItem(TMenuItem& item, std::int32_t itemId);

// "MainMenuImg3", "TrayMenuImg0".
std::string MenuImageName(TMenuKind kind, std::size_t index);

// The picture a page names for an item: the archive entry of that name, else
// the file of that name beside the executable, else the file at that path.
// Empty when none exists; a file that exists but cannot be read raises.
std::string ReadMenuImage(const TBridgeContext& context, const std::string& name);

// Loads the named picture into the menu's images under the next free number
// and gives its index; nothing when there is no such picture.
std::optional<std::int32_t> AddMenuImage(const TBridgeContext& context, const std::string& name,
                                         TMenu& menu, TMenuKind kind);

// An item object without a readable `caption` or `id`, whose `items` is not
// an array, or that lies deeper than any usable menu (64 levels).
class EWrongMenuItem : public std::runtime_error {
  public:
    EWrongMenuItem() : std::runtime_error("Wrong menu item JSON") {}
};

// One of the two menus as the handlers see it: the bridge's copy of its tree
// and images, and the system's drawing of it.
struct TMenuTarget {
    TMenuKind Kind;
    TMenu& Menu;
    std::function<Platform::Result<void>(const TMenu&)> Show;
};

// The set-items call: replaces the whole menu and its images with the tree
// in the `items` text.
TCallAnswer SetMenuItems(TBridgeContext& context, const TCallMessage& call, TMenuTarget target);
// The update-item call: changes the caption, enabled state and image of the
// first item with the ID, depth first over the top-level items in order.
TCallAnswer UpdateMenuItem(TBridgeContext& context, const TCallMessage& call, TMenuTarget target);

} // namespace Vantrel::Bridge
