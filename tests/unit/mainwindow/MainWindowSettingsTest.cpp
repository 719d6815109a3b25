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
    EXPECT_EQ(window.bounds_.left, 50);
    EXPECT_EQ(window.bounds_.top, 50);
    EXPECT_EQ(window.placement_, Placement::CenterOnDesktop);
    EXPECT_EQ(window.border_, BorderStyle::Sizeable);
    EXPECT_EQ(window.state_, WindowState::Normal);
    EXPECT_FALSE(window.onTop_);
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
    EXPECT_EQ(window.constraints_.maxHeight, 0);
    EXPECT_EQ(window.constraints_.minHeight, 200);
    EXPECT_EQ(window.placement_, Placement::SystemChooses);
    EXPECT_TRUE(window.onTop_);
}

TEST(MainWindowSettings, FullScreenIgnoresBorderAndState) {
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
