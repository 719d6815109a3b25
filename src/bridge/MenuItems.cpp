#include "bridge/MenuItems.hpp"

#include "archive/FolderArchive.hpp"
#include "archive/ZipArchive.hpp"
#include "bridge/BridgeArguments.hpp"
#include "platform/Utf8Path.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace Vantrel::Bridge {

namespace {

constexpr char MissingMenuItems[] = "Missing menu items";
constexpr char WrongMenuItemsJson[] = "Wrong menu items JSON";
constexpr char WrongMenuItemJson[] = "Wrong menu item JSON";
constexpr char MissingItemId[] = "Missing item ID";
constexpr char WrongItemId[] = "Wrong item ID";
constexpr char NoMenuItems[] = "No menu items";

// Item IDs are 32-bit integers written as text; anything else gives
// `otherwise`.
std::int32_t ItemIdFromText(const std::string& text, std::int32_t otherwise) {
    return ParseFunctionId(text).value_or(otherwise);
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(Platform::PathFromUtf8(path), error);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(Platform::PathFromUtf8(path), std::ios::binary);
    std::string bytes;
    if (file) {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (!file.is_open() || file.bad()) {
        throw std::runtime_error("Cannot read the image file " + path);
    }
    return bytes;
}

// Far deeper than any menu a person can use, and shallow enough that
// building, drawing and freeing a tree this deep stays within the stack.
constexpr int MaxMenuDepth = 64;

void BuildMenuItem(int depth, const nlohmann::json& object, TMenuItem& item, TMenu& menu,
                   TMenuKind kind, const TBridgeContext& context);

void AddSubItems(int depth, const nlohmann::json& array, TMenuItem& parent, TMenu& menu,
                 TMenuKind kind, const TBridgeContext& context) {
    for (const nlohmann::json& element : array) {
        // The item is there before its object is looked at: a wrong element
        // leaves an empty entry behind.
        TMenuItem& item = parent.Add();
        if (!element.is_object()) {
            throw std::runtime_error("A menu item must be a JSON object");
        }
        BuildMenuItem(depth, element, item, menu, kind, context);
    }
}

} // namespace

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

std::string MenuImageName(TMenuKind kind, std::size_t index) {
    return (kind == TMenuKind::MainMenu ? "MainMenuImg" : "TrayMenuImg") + std::to_string(index);
}

std::string ReadMenuImage(const TBridgeContext& context, const std::string& name) {
    if (context.AppFolder != nullptr) {
        if (const std::optional<std::string> file = context.AppFolder->FileOfEntry(name)) {
            return ReadWholeFile(*file);
        }
    } else if (const int index = context.ExeZip != nullptr ? context.ExeZip->FindFile(name) : -1;
               index >= 0) {
        std::string bytes;
        if (const Archive::ExtractResult result =
                context.ExeZip->Extract(static_cast<std::size_t>(index), bytes);
            result != Archive::ExtractResult::Extracted) {
            throw std::runtime_error("Cannot read the image " + name + ": " +
                                     std::string(Archive::DescribeExtractResult(result)));
        }
        return bytes;
    }
    if (const std::string besideExecutable = context.AppDirPath + name; IsFile(besideExecutable)) {
        return ReadWholeFile(besideExecutable);
    }
    if (IsFile(name)) {
        return ReadWholeFile(name);
    }
    return {};
}

std::optional<std::int32_t> AddMenuImage(const TBridgeContext& context, const std::string& name,
                                         TMenu& menu, TMenuKind kind) {
    std::string bytes = ReadMenuImage(context, name);
    if (bytes.empty()) {
        return std::nullopt;
    }
    const std::size_t index = menu.Images.size();
    menu.Images.push_back({MenuImageName(kind, index), std::move(bytes)});
    return static_cast<std::int32_t>(index);
}

namespace {

// Fills `item`, at `depth` in the tree, from one menu-item object, and its
// sub-items recursively. Raises EWrongMenuItem for a wrong object anywhere
// below, EArgumentError for an `enabled` that is not a Boolean,
// std::runtime_error for an element that is not an object or an image file
// that cannot be read; what was built before stays.
void BuildMenuItem(int depth, const nlohmann::json& object, TMenuItem& item, TMenu& menu,
                   TMenuKind kind, const TBridgeContext& context) {
    if (depth > MaxMenuDepth) {
        throw EWrongMenuItem();
    }
    std::string caption;
    std::string id;
    if (!TryGetArgString(object, "caption", caption) || !TryGetArgString(object, "id", id)) {
        throw EWrongMenuItem();
    }
    item.Tag = ItemIdFromText(id, 0);
    item.Caption = caption;
    if (std::string enabled; TryGetArgString(object, "enabled", enabled)) {
        item.Enabled = TextToBoolean(enabled, "enabled");
    }
    if (std::string image; TryGetArgString(object, "image", image)) {
        if (const std::optional<std::int32_t> index = AddMenuImage(context, image, menu, kind)) {
            item.ImageIndex = *index;
        }
    }
    const auto items = object.find("items");
    if (items == object.end()) {
        item.ReportsClicks = true;
        return;
    }
    if (!items->is_array()) {
        throw EWrongMenuItem();
    }
    item.ReportsClicks = false;
    AddSubItems(depth + 1, *items, item, menu, kind, context);
}

} // namespace

TCallAnswer SetMenuItems(TBridgeContext& context, const TCallMessage& call, TMenuTarget target) {
    const std::string items = GetArgString(call.Data, "items", "");
    if (items.empty()) {
        throw EArgumentError(MissingMenuItems);
    }
    TMenu& menu = target.Menu;
    menu = TMenu{};
    // Read as a view, as calls are: one instantiation of the parser serves both.
    const nlohmann::json array = nlohmann::json::parse(std::string_view(items), nullptr, false);
    if (array.is_discarded() || !array.is_array()) {
        target.Show(menu);
        return TCallAnswer::Failure(WrongMenuItemsJson);
    }
    try {
        AddSubItems(1, array, menu.Root, menu, target.Kind, context);
    } catch (const EWrongMenuItem&) {
        // The images loaded so far stay with the menu, as later updates
        // number theirs after them.
        menu.Root.Items.clear();
        target.Show(menu);
        return TCallAnswer::Failure(WrongMenuItemJson);
    } catch (...) {
        // Any other failure keeps what was built before it; the dispatcher
        // answers with the error's message.
        target.Show(menu);
        throw;
    }
    return TCallAnswer::FromResult(target.Show(menu));
}

TCallAnswer UpdateMenuItem(TBridgeContext& context, const TCallMessage& call, TMenuTarget target) {
    const std::string id = GetArgString(call.Data, "id", "");
    if (id.empty()) {
        throw EArgumentError(MissingItemId);
    }
    const std::int32_t itemId = ItemIdFromText(id, -1);
    if (itemId == -1) {
        throw EArgumentError(WrongItemId);
    }
    TMenu& menu = target.Menu;
    if (menu.Root.Items.empty()) {
        return TCallAnswer::Failure(NoMenuItems);
    }
    TMenuItem* found = nullptr;
    for (const std::unique_ptr<TMenuItem>& topLevel : menu.Root.Items) {
        if ((found = FindMenuItem(*topLevel, itemId)) != nullptr) {
            break;
        }
    }
    if (found == nullptr) {
        return TCallAnswer::Success(true);
    }
    try {
        if (const std::string caption = GetArgString(call.Data, "caption", ""); !caption.empty()) {
            found->Caption = caption;
        }
        if (const std::string enabled = GetArgString(call.Data, "enabled", ""); !enabled.empty()) {
            found->Enabled = TextToBoolean(enabled, "enabled");
        }
        if (const std::string image = GetArgString(call.Data, "image", ""); !image.empty()) {
            if (const std::optional<std::int32_t> index =
                    AddMenuImage(context, image, menu, target.Kind)) {
                found->ImageIndex = *index;
            }
        }
    } catch (...) {
        // What changed before the failure shows.
        target.Show(menu);
        throw;
    }
    return TCallAnswer::FromResult(target.Show(menu));
}

} // namespace Vantrel::Bridge
