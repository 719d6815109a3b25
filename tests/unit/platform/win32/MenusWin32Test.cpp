// The menu bar and the tray icon's menu as the system holds them, read back
// with GetMenuItemInfoW: captions, separators, states, images and the
// commands their clicks send.

#include "platform/FormWindows.hpp"
#include "platform/NativeMenus.hpp"
#include "platform/TrayIcon.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Platform {
namespace {

// A 16 by 16 BMP file, 24 bits a pixel, all one colour.
std::string SquareBmp() {
    constexpr int side = 16;
    constexpr int pixelBytes = side * side * 3;
    // The file header takes 14 bytes and the info header 40, so the pixels start at 54 and the
    // file is 54 + 768 = 822 bytes. A row is 16 * 3 = 48 bytes, already a multiple of four, so it
    // needs no padding. Header fields not written below stay zero from the fill.
    std::string file(54 + pixelBytes, '\0');
    // BMP fields are little-endian, so the value is split by shifts and the host's byte order
    // plays no part: 54 at offset 10 becomes 36 00 00 00 in hexadecimal.
    auto put32 = [&file](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    file[26] = 1;  // planes
    file[28] = 24; // bits a pixel
    for (std::size_t i = 54; i < file.size(); i += 3) {
        file[i] = '\x20';     // blue
        file[i + 1] = '\x80'; // green
        file[i + 2] = '\xE0'; // red
    }
    return file;
}

// Returns the item that Add made, so that a caller can put children under it or change its other
// fields. The default image index of -1 stands for no image.
TMenuItem& AddItem(TMenuItem& parent, const char* caption, std::int32_t tag, bool enabled = true,
                   std::int32_t image = -1) {
    TMenuItem& item = parent.Add();
    item.Caption = caption;
    item.Tag = tag;
    item.Enabled = enabled;
    item.ImageIndex = image;
    return item;
}

// The bitmap and submenu handles still belong to the menu they were read from. Nothing here frees
// them, and the test reads them again after a second SetMenu.
struct ItemInfo {
    std::string caption;
    bool separator;
    bool disabled;
    HBITMAP bitmap;
    HMENU submenu;
    UINT id;
};

// Looks the item up by position, not by command id, as separators and submenu titles must be
// reachable too. If the call fails, the expectation is recorded and the zeroed fields are
// returned.
ItemInfo ReadItem(HMENU menu, int position) {
    wchar_t caption[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_STATE | MIIM_BITMAP | MIIM_SUBMENU | MIIM_FTYPE | MIIM_ID;
    info.dwTypeData = caption;
    // One less than the buffer, which keeps room for the terminating zero that the loop below
    // stops at.
    info.cch = 127;
    EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info));
    std::string narrow;
    for (const wchar_t* c = caption; *c != 0; ++c) {
        // Cutting each character to one byte is enough for ASCII captions, which are all that
        // these tests use.
        narrow += static_cast<char>(*c);
    }
    return {narrow,
            (info.fType & MFT_SEPARATOR) != 0,
            (info.fState & MFS_DISABLED) != 0,
            info.hbmpItem,
            info.hSubMenu,
            info.wID};
}

// Joins the captions with single spaces and writes a separator as "-", so that one comparison
// covers order, count and separators: an item, a separator and another item read as "&Open -
// &Zero".
std::string Captions(HMENU menu) {
    std::string text;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const ItemInfo item = ReadItem(menu, i);
        text += (text.empty() ? "" : " ") + (item.separator ? std::string("-") : item.caption);
    }
    return text;
}

int ExpectedImagePixels() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // Scales 16 pixels at 96 dpi to the screen's density; at 144 dpi the result is 16 * 144 / 96 =
    // 24.
    return MulDiv(16, dpi, 96);
}

TEST(MenuBarWin32, ShowsTheMenuAboveTheClientAreaAndReportsCommandsByTag) {
    std::unique_ptr<TopLevelWindow> window = TopLevelWindow::Create({});
    const HWND handle = static_cast<HWND>(window->Handle());
    std::vector<std::int32_t> clicked;
    std::unique_ptr<NativeMenus> bar =
        NativeMenus::Create(handle, [&clicked](std::int32_t tag) { clicked.push_back(tag); });

    // Measured while the window has no menu bar, to be compared with the client area once the menu
    // is set.
    RECT before{};
    GetClientRect(handle, &before);
    bar->AttachBar();
    // Attaching a second time must be harmless: the window still has to own a menu afterwards.
    bar->AttachBar();
    EXPECT_NE(GetMenu(handle), nullptr);

    TMenu menu;
    menu.Images.push_back({"MainMenuImg0", SquareBmp()});
    TMenuItem& file = AddItem(menu.Root, "&File", 1);
    file.ReportsClicks = false;
    // The list mixes the cases that need tidying: two separators in a row, one at the end, a
    // caption without an access key, a tag of 0 and a disabled item that shares the image of an
    // enabled one.
    AddItem(file, "&Open", 11, true, 0);
    AddItem(file, "-", 0);
    AddItem(file, "-", 0);
    AddItem(file, "Zero", 0);
    AddItem(file, "&Disabled", 12, false, 0);
    AddItem(file, "-", 0);
    TMenuItem& help = AddItem(menu.Root, "&Help", 2);
    help.ReportsClicks = false;
    AddItem(help, "-", 0);
    // A doubled ampersand is a literal one and gives no access key, so this caption still has to
    // receive its own and becomes "&R&&D".
    AddItem(help, "R&&D", -21);
    AddItem(menu.Root, "Inert", 3).ReportsClicks = false;
    ASSERT_TRUE(bar->SetMenu(menu).Ok());
    RECT after{};
    GetClientRect(handle, &after);
    EXPECT_LT(after.bottom, before.bottom) << "the bar takes room from the client area";

    const HMENU menuBar = GetMenu(handle);
    EXPECT_EQ(Captions(menuBar), "&File &Help &Inert");
    const HMENU fileMenu = ReadItem(menuBar, 0).submenu;
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(Captions(fileMenu), "&Open - &Zero &Disabled")
        << "separators only between items, an access key for every item";
    const ItemInfo open = ReadItem(fileMenu, 0);
    // Position 3, since the two adjacent separators have become one: Open is 0, the separator 1,
    // Zero 2 and Disabled 3.
    const ItemInfo disabled = ReadItem(fileMenu, 3);
    EXPECT_FALSE(open.disabled);
    EXPECT_TRUE(disabled.disabled);
    ASSERT_NE(open.bitmap, nullptr);
    ASSERT_NE(disabled.bitmap, nullptr);
    EXPECT_NE(open.bitmap, disabled.bitmap) << "a disabled item's image is a grey copy";
    BITMAP bitmap{};
    // GetObjectW fills in the size and depth of the bitmap that the menu really holds, so the
    // scaling to the screen's density and the 32-bit format are checked on the result.
    ASSERT_NE(GetObjectW(open.bitmap, sizeof bitmap, &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, ExpectedImagePixels());
    EXPECT_EQ(bitmap.bmBitsPixel, 32);
    EXPECT_EQ(ReadItem(fileMenu, 2).bitmap, nullptr);
    const HMENU helpMenu = ReadItem(menuBar, 1).submenu;
    EXPECT_EQ(Captions(helpMenu), "&R&&D");
    EXPECT_EQ(ReadItem(menuBar, 2).submenu, nullptr);

    // A menu click arrives as WM_COMMAND with the id in the low word and 0 in the high word.
    // SendMessageW returns after the window has handled it, so the tags are complete when
    // compared. Tags 0 and -21 show that neither zero nor a negative tag is lost on the way
    // through the command id.
    for (const ItemInfo& item : {open, ReadItem(fileMenu, 2), ReadItem(helpMenu, 0)}) {
        SendMessageW(handle, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
    }
    // Items that report no clicks have no command.
    SendMessageW(handle, WM_COMMAND, MAKEWPARAM(ReadItem(menuBar, 2).id, 0), 0);
    EXPECT_EQ(clicked, (std::vector<std::int32_t>{11, 0, -21}));

    // An image the decoder refuses is named; the items are shown all the same.
    menu.Images.push_back({"MainMenuImg1", "not a picture"});
    // Items[2] is "Inert", and index 1 is the image just added, so the refused picture belongs to
    // an item that is in use.
    menu.Root.Items[2]->ImageIndex = 1;
    const Result<void> shown = bar->SetMenu(menu);
    ASSERT_FALSE(shown.Ok());
    // Searching backwards from position 0 can match nowhere but at the start, so this tests the
    // prefix and leaves the decoder's own words after it open.
    EXPECT_EQ(shown.ErrorMessage().rfind("Cannot decode the image MainMenuImg1: ", 0), 0u)
        << shown.ErrorMessage();
    EXPECT_EQ(Captions(GetMenu(handle)), "&File &Help &Inert");
    EXPECT_EQ(ReadItem(GetMenu(handle), 2).bitmap, nullptr);
}

// The tray icon's window of this process: other tests running beside this one
// on the same desktop have windows of the same class.
HWND OwnTrayWindow() {
    // Passing the window found last makes the search go on behind it, so the loop visits the
    // windows of this class one after another until one belongs to this process.
    for (HWND window = FindWindowExW(nullptr, nullptr, L"VantrelTrayIcon", nullptr);
         window != nullptr; window = FindWindowExW(nullptr, window, L"VantrelTrayIcon", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) {
            return window;
        }
    }
    return nullptr;
}

void CALLBACK EndMenuTimer(HWND, UINT, UINT_PTR, DWORD) {
    // Closes the menu that the calling thread has open. The timer has no window, so this runs when
    // that thread dispatches messages, which the menu's own loop does too.
    EndMenu();
}

TEST(TrayIconWin32, LeftClickReportsTheIconAndRightClickOpensTheMenu) {
    int iconClicks = 0;
    std::vector<std::int32_t> clicked;
    std::unique_ptr<TrayIcon> icon = TrayIcon::Create(
        {[&iconClicks] { ++iconClicks; }, [&clicked](std::int32_t tag) { clicked.push_back(tag); }},
        "packaged");
    TMenu menu;
    AddItem(menu.Root, "-", 0);
    AddItem(menu.Root, "&Show", 31);
    AddItem(menu.Root, "Off", 32, false);
    ASSERT_TRUE(icon->SetMenu(menu).Ok());
    EXPECT_FALSE(icon->Visible());
    icon->Show();
    icon->Show();
    EXPECT_TRUE(icon->Visible());

    const HWND window = OwnTrayWindow();
    ASSERT_NE(window, nullptr);
    // The icon's callback message carries the icon id in wParam and the mouse event in lParam.
    // Sending it directly takes the place of a real click in the notification area.
    SendMessageW(window, WM_APP + 1, 1, WM_LBUTTONUP);
    EXPECT_EQ(iconClicks, 1);

    // The menu's own loop takes the keys waiting in the queue: the first
    // item is picked. A timer ends the menu if the keys never arrive.
    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
    // Keys and timer must be set up before the right click is sent, because that call does not
    // return until the menu has closed. Without a window SetTimer picks the id itself, hence
    // KillTimer gets the returned value.
    const UINT_PTR timer = SetTimer(nullptr, 0, 5000, &EndMenuTimer);
    SendMessageW(window, WM_APP + 1, 1, WM_RBUTTONUP);
    KillTimer(nullptr, timer);
    // Down and Return choose "&Show" with tag 31, although a separator was added before it.
    EXPECT_EQ(clicked, (std::vector<std::int32_t>{31}));
    EXPECT_EQ(iconClicks, 1);

    icon->Hide();
    EXPECT_FALSE(icon->Visible());
}

} // namespace
} // namespace Vantrel::Platform
