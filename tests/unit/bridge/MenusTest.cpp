/*
 * Calls the main menu and tray menu functions by id through the module's dispatcher and checks
 * both the answer and the menu that results. Fakes of the system's menu bar and tray icon sit in
 * the module's services and record the menus they are handed in a ShownMenu each. Trees are
 * compared as one line of text, so a case reads as input JSON, expected answer and expected line.
 * For the main menu, the tree the module keeps is rendered the same way, which shows that it
 * agrees with what was drawn, after failed calls too.
 */
#include "BridgeTestHost.hpp"
#include "TemporaryFolder.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"
#include "bridge/BrowserExternalModule.hpp"
#include "bridge/MainMenu.hpp"
#include "bridge/MenuItems.hpp"
#include "bridge/TrayMenu.hpp"
#include "platform/NativeMenus.hpp"
#include "platform/TrayIcon.hpp"
#include "platform/Utf8Path.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vantrel::Bridge {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One line for a menu tree: caption#tag, then "!" when disabled, "@n" for
// image n, "*" when a click does nothing, and the sub-items in brackets.
std::string Describe(const TMenuItem& item) {
    std::string text = item.Caption + "#" + std::to_string(item.Tag);
    if (!item.Enabled) {
        text += "!";
    }
    // A negative index stands for no image; 0 is a real one, written "@0".
    if (item.ImageIndex >= 0) {
        text += "@" + std::to_string(item.ImageIndex);
    }
    if (!item.ReportsClicks) {
        text += "*";
    }
    if (!item.Items.empty()) {
        text += "[";
        for (std::size_t i = 0; i < item.Items.size(); ++i) {
            text += (i > 0 ? " " : "") + Describe(*item.Items[i]);
        }
        text += "]";
    }
    return text;
}

// Leaves out the root itself, so a menu without items gives an empty text.
std::string DescribeTopLevel(const Platform::TMenu& menu) {
    std::string text;
    for (const auto& item : menu.Root.Items) {
        text += (text.empty() ? "" : " ") + Describe(*item);
    }
    return text;
}

// What the system was last asked to draw.
struct ShownMenu {
    // Counts refused calls too, and tells a redraw of an unchanged tree from no redraw.
    int shows = 0;
    std::string items;
    std::vector<std::string> imageNames;
    std::vector<std::string> imageBytes;
    // The system's decoder refuses pictures with these bytes.
    std::string undecodable = "not a picture";

    // Records the tree before looking at the pictures, so `items` is up to date even when the call
    // fails. Returns at the first undecodable picture, whose name and bytes are then the last in
    // the lists.
    Platform::Result<void> Show(const Platform::TMenu& menu) {
        ++shows;
        items = DescribeTopLevel(menu);
        imageNames.clear();
        imageBytes.clear();
        for (const Platform::TMenuImage& image : menu.Images) {
            imageNames.push_back(image.Name);
            imageBytes.push_back(image.Bytes);
            if (image.Bytes == undecodable) {
                return Platform::SystemError{"Cannot decode the image " + image.Name};
            }
        }
        return {};
    }
};

// Refers to a ShownMenu that the fixture owns, since the bar itself is moved into the module; the
// ShownMenu must outlive it.
class FakeMenuBar : public Platform::NativeMenus {
  public:
    explicit FakeMenuBar(ShownMenu& shown) : shown_(shown) {}
    void AttachBar() override { ++attached; }
    Platform::Result<void> SetMenu(const Platform::TMenu& menu) override {
        return shown_.Show(menu);
    }
    // Never reset, so tests compare it with an earlier value or with the number of cases run.
    int attached = 0;

  private:
    ShownMenu& shown_;
};

class FakeTrayIcon : public Platform::TrayIcon {
  public:
    explicit FakeTrayIcon(ShownMenu& shown) : shown_(shown) {}
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    bool Visible() const override { return visible; }
    Platform::Result<void> SetMenu(const Platform::TMenu& menu) override {
        return shown_.Show(menu);
    }
    bool visible = false;

  private:
    ShownMenu& shown_;
};

using Testing::RecordingHost;

// Holds the module with both fakes in place. The member order matters: `module` comes last because
// its initializer runs ContextWithImages, which uses host, startup, folder and archive, and
// members are initialized in declaration order. Destruction runs the other way, so the module and
// the fakes it owns go before the ShownMenus they refer to.
class Menus : public ::testing::Test {
  protected:
    Menus() {
        auto bar = std::make_unique<FakeMenuBar>(barShown);
        // Taken before the move, which leaves `bar` null; the module's services own the fake from
        // then on, and this pointer is good only while they keep it.
        menuBar = bar.get();
        module.Context.Services.MainMenu = std::move(bar);
        auto icon = std::make_unique<FakeTrayIcon>(trayShown);
        trayIcon = icon.get();
        module.Context.Services.TrayIcon = std::move(icon);
    }
    // The images' places: a folder beside the executable and the archive.
    TBridgeContext ContextWithImages() {
        std::filesystem::create_directories(folder / "icons");
        std::ofstream(folder / "icons" / "beside.png", std::ios::binary) << "beside-bytes";
        // The same bytes as ShownMenu::undecodable: the file can be read, and only the drawing
        // step refuses it.
        std::ofstream(folder / "icons" / "bad.png", std::ios::binary) << "not a picture";

        std::ostringstream zip;
        Archive::TZipWriter writer(zip, {});
        const std::string entry = "archive-bytes";
        writer.AddEntry("app/open.png", std::as_bytes(std::span(entry.data(), entry.size())));
        // Writes the ZIP's closing directory, without which the bytes are no complete archive, so
        // it must come before they are taken from the stream.
        writer.Finish();
        const std::string bytes = std::move(zip).str();
        const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
        archive.SetStream(std::vector<std::byte>(first, first + bytes.size()));
        // ExeZip points at the fixture's archive, which is why that is a member and not a local
        // here. The folder's path is passed with a separator at its end.
        return TBridgeContext(
            host, startup.window,
            {.ProjectINI = startup.ini,
             .ExeZip = &archive,
             .AppDirPath = Platform::Utf8FromPath(folder) + std::string(1, Separator)});
    }

    // Calls `function` with `data` and gives the one answer: its success and
    // its result. A call answered twice, or not at all, fails the test.
    std::pair<bool, nlohmann::json> Call(int function, const nlohmann::json& data) {
        const Testing::Answer answer = Testing::Call(module, host, function, data);
        EXPECT_TRUE(answer.Answered) << Testing::CallMessage(function, "u", data);
        return {answer.Success, answer.Result};
    }
    // The items travel as JSON text inside a string argument, not as a nested array, so the
    // handler has to parse them itself; a real array is refused as not being text.
    std::pair<bool, nlohmann::json> SetItems(int function, std::string_view itemsJson) {
        return Call(function, {{"items", std::string(itemsJson)}});
    }

    static constexpr char Separator = std::filesystem::path::preferred_separator;
    // The ids that reach each function. MenusWithoutServices writes 12001 and 14001 out in its raw
    // messages, so a change here has to be made there as well.
    static constexpr int MainSetItems = 12001;
    static constexpr int MainUpdateItem = 12002;
    static constexpr int TrayShowIcon = 14001;
    static constexpr int TrayHideIcon = 14002;
    static constexpr int TraySetItems = 14003;
    static constexpr int TrayUpdateItem = 14004;

    RecordingHost host;
    ShownMenu barShown;
    ShownMenu trayShown;
    FakeMenuBar* menuBar = nullptr;
    FakeTrayIcon* trayIcon = nullptr;
    const Vantrel::Testing::TemporaryFolder temporary;
    const std::filesystem::path folder = temporary.Path();
    Archive::TZipArchive archive;
    Testing::TestStartup startup;
    TBrowserExternalModule module{ContextWithImages()};
};

// These calls answer success with the JSON value true, so comparing with this checks the result
// and not just the flag.
const std::pair<bool, nlohmann::json> Succeeded{true, true};

std::pair<bool, nlohmann::json> Failed(const char* message) {
    return {false, message};
}

// Each tree goes to the bar and to the tray, which must read it alike. Ids may be text: " +9"
// gives 9, while "abc" and "9x" are not whole integers and give 0. `enabled` takes 2.5 as true and
// "0" or "False" as false. An item with an `items` member reports no clicks even when the array is
// empty, as "Empty#-5*" shows.
TEST_F(Menus, SetItemsBuildsTheTreeFromTheJsonText) {
    const struct {
        const char* items;
        const char* shown;
    } cases[] = {
        {"[]", ""},
        {R"([{"id":1,"caption":"&File","items":[
               {"id":2,"caption":"Open"},{"id":0,"caption":"-"},
               {"id":"abc","caption":"Quit","enabled":false}]},
             {"id":-5,"caption":"Empty","items":[]}])",
         "&File#1*[Open#2 -#0 Quit#0!] Empty#-5*"},
        // Numbers and booleans are read as their text; other members are ignored.
        {R"([{"id":7,"caption":12,"enabled":"0","extra":{}},{"id":"8","caption":true,"enabled":"TRUE"},
             {"id":" +9","caption":"x","enabled":2.5},{"id":"9x","caption":"y","enabled":"False"}])",
         "12#7! true#8 x#9 y#0!"},
        // IDs need not be unique.
        {R"([{"id":3,"caption":"a"},{"id":3,"caption":"b"}])", "a#3 b#3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        EXPECT_EQ(SetItems(MainSetItems, c.items), Succeeded);
        EXPECT_EQ(barShown.items, c.shown);
        EXPECT_EQ(SetItems(TraySetItems, c.items), Succeeded);
        EXPECT_EQ(trayShown.items, c.shown);
    }
    // One attach for each of the four main menu calls, the empty list included; the tray calls add
    // none.
    EXPECT_EQ(menuBar->attached, static_cast<int>(std::size(cases)));
}

// Items text of `depth` levels, one item a level.
std::string Nested(int depth) {
    std::string items;
    for (int i = 0; i < depth; ++i) {
        items += R"([{"id":1,"caption":"a","items":)";
    }
    items += "[]";
    for (int i = 0; i < depth; ++i) {
        items += "}]";
    }
    return items;
}

// The first three cases fail on the argument itself, before the menu is touched, so the old item
// stays and nothing is attached. From "not JSON" on, the bar is attached and the old item is gone
// although the call fails. The "Wrong menu" errors leave the menu empty even when earlier items
// were good, whereas the last two cases leave what was built so far.
TEST_F(Menus, SetItemsFailuresAndWhatTheMenuKeeps) {
    const char* built = R"([{"id":1,"caption":"Keep"}])";
    const struct {
        const char* name;
        nlohmann::json data;
        std::pair<bool, nlohmann::json> answer;
        bool attached;
        const char* shown;
    } cases[] = {
        {"no items", nlohmann::json::object(), Failed("Missing menu items"), false, "Keep#1"},
        {"empty items", {{"items", ""}}, Failed("Missing menu items"), false, "Keep#1"},
        {"items not text",
         {{"items", nlohmann::json::array()}},
         Failed("Argument 'items' must be text, not an array"),
         false,
         "Keep#1"},
        {"not JSON", {{"items", "[{"}}, Failed("Wrong menu items JSON"), true, ""},
        {"not an array", {{"items", R"({"id":1})"}}, Failed("Wrong menu items JSON"), true, ""},
        {"second object lacks caption",
         {{"items", R"([{"id":1,"caption":"a"},{"id":2}])"}},
         Failed("Wrong menu item JSON"),
         true,
         ""},
        {"id an object",
         {{"items", R"([{"id":{},"caption":"a"}])"}},
         Failed("Wrong menu item JSON"),
         true,
         ""},
        {"deep items null",
         {{"items", R"([{"id":1,"caption":"a","items":[{"id":2,"caption":"b","items":null}]}])"}},
         Failed("Wrong menu item JSON"),
         true,
         ""},
        {"items text",
         {{"items", R"([{"id":1,"caption":"a","items":"x"}])"}},
         Failed("Wrong menu item JSON"),
         true,
         ""},
        // Deep enough to overflow the stack of any code that walks it.
        {"nested ten thousand deep",
         {{"items", Nested(10000)}},
         Failed("Wrong menu item JSON"),
         true,
         ""},
        // Errors the handler does not expect answer with their message; the
        // menu keeps what was built before, the empty entry included.
        {"element not an object",
         {{"items", R"([{"id":1,"caption":"a"},5,{"id":3,"caption":"c"}])"}},
         Failed("A menu item must be a JSON object"),
         true,
         "a#1 #0"},
        {"enabled not a Boolean",
         {{"items", R"([{"id":1,"caption":"a"},{"id":2,"caption":"b","enabled":"maybe"}])"}},
         Failed("Argument 'enabled' is not a boolean"),
         true,
         "a#1 b#2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetItems(MainSetItems, built), Succeeded);
        const int attachedBefore = menuBar->attached;
        EXPECT_EQ(Call(MainSetItems, c.data), c.answer);
        // The counter grows over the cases, so only its change across this one call counts.
        EXPECT_EQ(menuBar->attached > attachedBefore, c.attached);
        EXPECT_EQ(barShown.items, c.shown);
        EXPECT_EQ(DescribeTopLevel(module.Context.MainMenuItems), c.shown);
    }
    // Pins the depth limit from both sides: 64 levels are accepted, 65 refused.
    EXPECT_EQ(SetItems(MainSetItems, Nested(64)), Succeeded);
    EXPECT_EQ(Call(MainSetItems, {{"items", Nested(65)}}), Failed("Wrong menu item JSON"));
}

// The archive's "app/open.png" is found as "APP/Open.png", so letter case does not matter there.
// The missing file and the folder give no image, yet the call succeeds. Only loaded images take a
// number, and the same file loaded by two items takes two, here 1 and 2.
TEST_F(Menus, ImagesComeFromTheArchiveThenBesideTheExecutableThenThePath) {
    const std::string absolute = Platform::Utf8FromPath(folder / "icons" / "beside.png");
    const std::string items =
        nlohmann::json::array({
                                  {{"id", 1}, {"caption", "zip"}, {"image", "APP/Open.png"}},
                                  {{"id", 2}, {"caption", "beside"}, {"image", "icons/beside.png"}},
                                  {{"id", 3}, {"caption", "absolute"}, {"image", absolute}},
                                  {{"id", 4}, {"caption", "missing"}, {"image", "nowhere.png"}},
                                  {{"id", 5}, {"caption", "folder"}, {"image", "icons"}},
                              })
            .dump();
    EXPECT_EQ(SetItems(TraySetItems, items), Succeeded);
    EXPECT_EQ(trayShown.items, "zip#1@0 beside#2@1 absolute#3@2 missing#4 folder#5");
    EXPECT_THAT(trayShown.imageNames, ElementsAre("TrayMenuImg0", "TrayMenuImg1", "TrayMenuImg2"));
    EXPECT_THAT(trayShown.imageBytes, ElementsAre("archive-bytes", "beside-bytes", "beside-bytes"));

    // Each set-items call starts a new collection; updates number after it.
    EXPECT_EQ(SetItems(MainSetItems, items), Succeeded);
    // The set call loaded three images, numbered 0 to 2, so the added one gets 3 and the others
    // keep theirs.
    EXPECT_EQ(Call(MainUpdateItem, {{"id", "4"}, {"image", "icons/beside.png"}}), Succeeded);
    EXPECT_EQ(barShown.items, "zip#1@0 beside#2@1 absolute#3@2 missing#4@3 folder#5");
    EXPECT_THAT(barShown.imageNames,
                ElementsAre("MainMenuImg0", "MainMenuImg1", "MainMenuImg2", "MainMenuImg3"));
    EXPECT_EQ(SetItems(MainSetItems, R"([{"id":1,"caption":"a"}])"), Succeeded);
    EXPECT_THAT(barShown.imageNames, IsEmpty());
}

// The file loads and takes number 0 before the fake refuses its bytes, so the item keeps "@0"
// although the call fails.
TEST_F(Menus, AnImageTheSystemCannotDecodeFailsTheCallWithItsMessage) {
    EXPECT_EQ(SetItems(MainSetItems, R"([{"id":1,"caption":"a","image":"icons/bad.png"}])"),
              Failed("Cannot decode the image MainMenuImg0"));
    EXPECT_EQ(barShown.items, "a#1@0");
}

// A null `shown` means the call must neither change nor redraw the menu. Id 7 belongs to two
// items, and the nested "Open" wins over the later "Seven". Id -1 is refused although an item has
// that tag, while an unknown id is no error. The last case shows that the caption is set before a
// bad `enabled` is refused: the call fails, but the new caption stays and is drawn.
TEST_F(Menus, UpdateItemChangesTheFirstItemFoundDepthFirst) {
    const char* items = R"([{"id":1,"caption":"File","items":[{"id":7,"caption":"Open"},
                                                            {"id":3,"caption":"Save"}]},
                            {"id":7,"caption":"Seven"},{"id":-1,"caption":"Minus"}])";
    const struct {
        const char* name;
        nlohmann::json data;
        std::pair<bool, nlohmann::json> answer;
        const char* shown;
    } cases[] = {
        {"no id", {{"caption", "x"}}, Failed("Missing item ID"), nullptr},
        {"id not an integer", {{"id", "abc"}, {"caption", "x"}}, Failed("Wrong item ID"), nullptr},
        {"id -1", {{"id", "-1"}, {"caption", "x"}}, Failed("Wrong item ID"), nullptr},
        {"unknown id", {{"id", 42}, {"caption", "x"}}, Succeeded, nullptr},
        {"duplicate id",
         {{"id", "7"}, {"caption", "Opened"}},
         Succeeded,
         "File#1*[Opened#7 Save#3] Seven#7 Minus#-1"},
        {"empty caption kept, disabled",
         {{"id", 3}, {"caption", ""}, {"enabled", false}},
         Succeeded,
         "File#1*[Open#7 Save#3!] Seven#7 Minus#-1"},
        {"enabled as text",
         {{"id", 1}, {"enabled", "0"}},
         Succeeded,
         "File#1!*[Open#7 Save#3] Seven#7 Minus#-1"},
        {"bad enabled keeps the new caption",
         {{"id", 3}, {"caption", "Save as"}, {"enabled", "maybe"}},
         Failed("Argument 'enabled' is not a boolean"),
         "File#1*[Open#7 Save as#3] Seven#7 Minus#-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetItems(MainSetItems, items), Succeeded);
        const int showsBefore = barShown.shows;
        EXPECT_EQ(Call(MainUpdateItem, c.data), c.answer);
        const std::string shown =
            c.shown != nullptr ? c.shown : "File#1*[Open#7 Save#3] Seven#7 Minus#-1";
        EXPECT_EQ(DescribeTopLevel(module.Context.MainMenuItems), shown);
        EXPECT_EQ(barShown.items, shown);
        EXPECT_EQ(barShown.shows > showsBefore, c.shown != nullptr);
    }
}

// A menu never set and one set to an empty list answer alike. The same id succeeds once an item
// has it.
TEST_F(Menus, UpdateItemOnAnEmptyMenu) {
    EXPECT_EQ(Call(TrayUpdateItem, {{"id", "1"}}), Failed("No menu items"));
    EXPECT_EQ(SetItems(TraySetItems, "[]"), Succeeded);
    EXPECT_EQ(Call(TrayUpdateItem, {{"id", "1"}}), Failed("No menu items"));
    EXPECT_EQ(SetItems(TraySetItems, R"([{"id":1,"caption":"a"}])"), Succeeded);
    EXPECT_EQ(Call(TrayUpdateItem, {{"id", "1"}, {"caption", "b"}}), Succeeded);
    EXPECT_EQ(trayShown.items, "b#1");
    EXPECT_EQ(barShown.shows, 0); // the menus are apart
}

// The icon can be shown without any menu items, and a second show in a row succeeds like the
// first.
TEST_F(Menus, TheTrayIconShowsAndHides) {
    EXPECT_FALSE(trayIcon->Visible());
    EXPECT_EQ(Call(TrayShowIcon, nlohmann::json::object()), Succeeded);
    EXPECT_EQ(Call(TrayShowIcon, nlohmann::json::object()), Succeeded);
    EXPECT_TRUE(trayIcon->Visible());
    EXPECT_EQ(Call(TrayHideIcon, nlohmann::json::object()), Succeeded);
    EXPECT_FALSE(trayIcon->Visible());
}

// The click functions are called directly, in place of the system's callbacks. Ids reach the page
// as quoted text, negative ones included, and the icon's own click carries no argument.
TEST_F(Menus, ClicksFireTheirEventScripts) {
    MainMenuItemClick(module.Context, 7);
    TrayMenuItemClick(module.Context, -3);
    TrayIconClick(module.Context);
    EXPECT_THAT(host.scripts, ElementsAre("vtl.events.onMainMenuItemClick(\"7\");",
                                          "vtl.events.onTrayMenuItemClick(\"-3\");",
                                          "vtl.events.onTrayIconClick();"));
}

// No menu bar or tray icon is put into the services here. Each call must still get an answer, with
// success false, or the page would go on waiting for it.
TEST(MenusWithoutServices, CallsFailInsteadOfStayingPending) {
    RecordingHost host;
    Testing::TestStartup startup;
    TBrowserExternalModule module{startup.ContextOver(host)};
    module.DispatchWebMessage(R"({"id":12001,"uuid":"a","data":{"items":"[]"}})", "file:///i.html");
    module.DispatchWebMessage(R"({"id":14001,"uuid":"b","data":{}})", "file:///i.html");
    ASSERT_EQ(host.answers.size(), 2u);
    EXPECT_FALSE(host.AnswerAt(0)["success"].get<bool>());
    EXPECT_FALSE(host.AnswerAt(1)["success"].get<bool>());
}

} // namespace
} // namespace Vantrel::Bridge
