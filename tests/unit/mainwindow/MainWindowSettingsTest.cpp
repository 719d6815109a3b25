#include "runtime/MainWindowSettings.hpp"

#include "archive/MemIniFile.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Runtime {
namespace {

using Platform::BorderStyle;
using Platform::WindowState;
using Placement = Platform::TopLevelWindow::Placement;

// Records what the settings did to the window, in order.
class RecordingWindow : public Platform::TopLevelWindow {
  public:
    Platform::NativeWindowHandle Handle() const override { return nullptr; }
    Platform::NativeWindowHandle ClientHandle() const override { return nullptr; }
    void SetCaption(std::string_view caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void SetBounds(const Platform::WindowBounds& bounds) override {
        bounds_ = bounds;
        calls.push_back("bounds");
    }
    Platform::WindowBounds Bounds() const override { return bounds_; }
    void SetConstraints(const Platform::SizeConstraints& constraints) override {
        constraints_ = constraints;
        calls.push_back("constraints");
    }
    void SetBorderStyle(BorderStyle style) override {
        border_ = style;
        calls.push_back("border");
    }
    BorderStyle GetBorderStyle() const override { return border_; }
    void SetState(WindowState state) override {
        state_ = state;
        calls.push_back("state");
    }
    WindowState State() const override { return state_; }
    void SetStayOnTop(bool onTop) override {
        onTop_ = onTop;
        calls.push_back("ontop");
    }
    bool StaysOnTop() const override { return onTop_; }
    void SetPlacement(Placement placement) override {
        placement_ = placement;
        calls.push_back("placement");
    }
    void Show() override {}
    void Close() override {}

    std::vector<std::string> calls;
    std::string caption_;
    Platform::WindowBounds bounds_;
    Platform::SizeConstraints constraints_;
    BorderStyle border_ = BorderStyle::Sizeable;
    WindowState state_ = WindowState::Normal;
    bool onTop_ = false;
    Placement placement_ = Placement::CenterOnDesktop;
};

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
