/*
 * Follows the [App] section of an ini file from its text to the window it produces. Apply reads
 * the settings and applies them to a RecordingWindow, whose fields and list of calls the tests
 * then compare. FitToWorkArea is tested without a window, from settings and a screen area to
 * corrected bounds and limits. StartPageUrl needs no ini at all, only the command line arguments,
 * the application ID and the index page.
 */
#include "runtime/MainWindowSettings.hpp"

#include "../RecordingWindow.hpp"
#include "archive/MemIniFile.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Runtime {
namespace {

using Platform::BorderStyle;
using Platform::WindowState;
using Placement = Platform::TopLevelWindow::Placement;

using Testing::RecordingWindow;

// Adds the section header itself, so callers pass only the lines that belong under [App].
RecordingWindow Apply(std::string_view ini) {
    Archive::TMemIniFile settings;
    settings.LoadFromBytes("[App]\n" + std::string(ini));
    RecordingWindow window;
    ApplyMainWindowSettings(window, ReadMainWindowSettings(settings));
    return window;
}

TEST(MainWindowSettings, DefaultsGiveACentredSizeableNormalWindow) {
    const RecordingWindow window = Apply("");
    EXPECT_EQ(window.bounds_.width, 800);
    EXPECT_EQ(window.bounds_.height, 600);
    // The default position is still handed to the window, although the placement asks for
    // centring.
    EXPECT_EQ(window.bounds_.left, 50);
    EXPECT_EQ(window.bounds_.top, 50);
    EXPECT_EQ(window.placement_, Placement::CenterOnDesktop);
    EXPECT_EQ(window.border_, BorderStyle::Sizeable);
    EXPECT_EQ(window.state_, WindowState::Normal);
    EXPECT_FALSE(window.onTop_);
    // The whole list is compared, so a call that is added, dropped or moved fails here.
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"bounds", "constraints", "placement", "border", "state"}));
}

TEST(MainWindowSettings, GeometryConstraintsAndPlacement) {
    const RecordingWindow window =
        Apply("Top=10\nLeft=20\nWidth=0x400\nHeight=$300\nMaxWidth=1200\nMinHeight=200\n"
              "WindowPosition=3\nWindowOrder=1\n");
    EXPECT_EQ(window.bounds_.left, 20);
    EXPECT_EQ(window.bounds_.top, 10);
    EXPECT_EQ(window.bounds_.width, 1024);
    EXPECT_EQ(window.bounds_.height, 768);
    EXPECT_EQ(window.constraints_.maxWidth, 1200);
    // A maximum that is not set stays 0, which stands for no limit.
    EXPECT_EQ(window.constraints_.maxHeight, 0);
    EXPECT_EQ(window.constraints_.minHeight, 200);
    EXPECT_EQ(window.placement_, Placement::SystemChooses);
    EXPECT_TRUE(window.onTop_);
}

TEST(MainWindowSettings, FullScreenIgnoresBorderAndState) {
    // On its own, WindowBorder=3 would give a Dialog border; full screen overrules it.
    const RecordingWindow window = Apply("WindowStyle=1\nWindowBorder=3\nWindowState=0\n");
    EXPECT_EQ(window.border_, BorderStyle::None);
    EXPECT_EQ(window.state_, WindowState::Maximized);
    Archive::TMemIniFile settings;
    settings.LoadFromBytes("[App]\nWindowStyle=1\n");
    EXPECT_TRUE(ReadMainWindowSettings(settings).FullScreen);
}

TEST(MainWindowSettings, BorderAndStateValues) {
    struct Case {
        const char* ini;
        BorderStyle border;
        WindowState state;
    };
    // Numbers without a meaning of their own fall back to the default: border 9 gives Sizeable and
    // state 2 gives Normal.
    for (const Case& c :
         {Case{"WindowBorder=0", BorderStyle::None, WindowState::Normal},
          Case{"WindowBorder=1", BorderStyle::Single, WindowState::Normal},
          Case{"WindowBorder=3", BorderStyle::Dialog, WindowState::Normal},
          Case{"WindowBorder=4", BorderStyle::ToolWindow, WindowState::Normal},
          Case{"WindowBorder=5", BorderStyle::SizeableToolWindow, WindowState::Normal},
          Case{"WindowBorder=9", BorderStyle::Sizeable, WindowState::Normal},
          Case{"WindowState=1", BorderStyle::Sizeable, WindowState::Maximized},
          Case{"WindowState=2", BorderStyle::Sizeable, WindowState::Normal}}) {
        const RecordingWindow window = Apply(c.ini);
        EXPECT_EQ(window.border_, c.border) << c.ini;
        EXPECT_EQ(window.state_, c.state) << c.ini;
    }
}

// Sizes, positions and limits as the settings give them, fitted to a work
// area of 1280 by 760 at (0, 40) (a panel above it).
TEST(MainWindowSettings, FitToTheWorkArea) {
    // The right edge is at 1280 and the bottom edge at 40 + 760 = 800.
    const Platform::WindowBounds area{0, 40, 1280, 760};
    struct Case {
        const char* ini;
        Platform::WindowBounds bounds;
        Platform::SizeConstraints limits; // max width, max height, min width, min height
    };
    // Limits are settled first, then the size, then the position. MinWidth=5000 is cut to 1280,
    // the width grows to that, and the left edge has to move from 50 to 0. Left=2000 becomes 1280
    // - 800 = 480, and the huge Top becomes 800 - 600 = 200; adding a height to that Top would
    // overflow an int. Width=0xFFFFFFFF ends at the minimum of 100, as a negative width does, and
    // not at the full 1280.
    for (const Case& c : {
             Case{"", {50, 50, 800, 600}, {0, 0, 100, 100}},
             Case{"Width=2147483647\nHeight=2147483647", {0, 40, 1280, 760}, {0, 0, 100, 100}},
             Case{"Height=-5", {50, 50, 800, 100}, {0, 0, 100, 100}},
             Case{"Height=0", {50, 50, 800, 100}, {0, 0, 100, 100}},
             Case{"Width=0xFFFFFFFF", {50, 50, 100, 600}, {0, 0, 100, 100}},
             // A minimum above its maximum is ignored.
             Case{"MinWidth=5000\nMaxWidth=300", {50, 50, 300, 600}, {300, 0, 100, 100}},
             Case{"MinWidth=5000", {0, 50, 1280, 600}, {0, 0, 1280, 100}},
             Case{
                 "MinWidth=20\nMinHeight=-3\nMaxHeight=50", {50, 50, 800, 100}, {0, 100, 100, 100}},
             Case{"MinHeight=700\nMaxHeight=900\nHeight=600",
                  {50, 50, 800, 700},
                  {0, 900, 100, 700}},
             Case{"Width=900\nMaxWidth=640\nMinHeight=520\nHeight=500",
                  {50, 50, 640, 520},
                  {640, 0, 100, 520}},
             // The window lies inside the work area, wherever the settings put it.
             Case{"Left=-400\nTop=0", {0, 40, 800, 600}, {0, 0, 100, 100}},
             Case{"Left=2000\nTop=2147483647", {480, 200, 800, 600}, {0, 0, 100, 100}},
             Case{"Left=-2147483648\nWidth=2147483647", {0, 50, 1280, 600}, {0, 0, 100, 100}},
         }) {
        Archive::TMemIniFile ini;
        ini.LoadFromBytes("[App]\n" + std::string(c.ini));
        const TMainWindowSettings fitted = FitToWorkArea(ReadMainWindowSettings(ini), area);
        const auto& b = fitted.Bounds;
        const auto& l = fitted.Constraints;
        // Compared as vectors, so a failure prints all four numbers together.
        EXPECT_EQ((std::vector<int>{b.left, b.top, b.width, b.height}),
                  (std::vector<int>{c.bounds.left, c.bounds.top, c.bounds.width, c.bounds.height}))
            << c.ini;
        EXPECT_EQ((std::vector<int>{l.maxWidth, l.maxHeight, l.minWidth, l.minHeight}),
                  (std::vector<int>{c.limits.maxWidth, c.limits.maxHeight, c.limits.minWidth,
                                    c.limits.minHeight}))
            << c.ini;
    }
    // Without a screen only the limits are put right.
    Archive::TMemIniFile ini;
    ini.LoadFromBytes("[App]\nWidth=5000\nHeight=-1\nLeft=-9\n");
    // Empty bounds stand for no screen: the width of 5000 and the left of -9 stay, while the
    // height of -1 is still raised to the minimum of 100.
    const TMainWindowSettings unscreened = FitToWorkArea(ReadMainWindowSettings(ini), {});
    EXPECT_EQ(unscreened.Bounds.width, 5000);
    EXPECT_EQ(unscreened.Bounds.height, 100);
    EXPECT_EQ(unscreened.Bounds.left, -9);
}

// An address is used only when there are exactly two arguments and the first equals the
// application ID, case included. In every other case the index page is opened, whose path may
// contain folders.
TEST(MainWindowSettings, StartPage) {
    EXPECT_EQ(StartPageUrl({}, "app.id", "index.html"), "file:///index.html");
    EXPECT_EQ(StartPageUrl({"app.id", "file:///page2.html"}, "app.id", "index.html"),
              "file:///page2.html");
    EXPECT_EQ(StartPageUrl({"app.id"}, "app.id", "index.html"), "file:///index.html");
    EXPECT_EQ(StartPageUrl({"other", "file:///x.html"}, "app.id", "start/home.html"),
              "file:///start/home.html");
    EXPECT_EQ(StartPageUrl({"APP.ID", "file:///x.html"}, "app.id", "index.html"),
              "file:///index.html");
    EXPECT_EQ(StartPageUrl({"app.id", "file:///x.html", "extra"}, "app.id", "index.html"),
              "file:///index.html");
}

} // namespace
} // namespace Vantrel::Runtime
