#include "platform/FormWindows.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Platform {
namespace {

TEST(TopLevelWindow, ConstraintsLimitEveryLaterSize) {
    auto window = TopLevelWindow::Create({});
    window->SetBounds({50, 50, 800, 600});
    window->SetConstraints({.maxWidth = 700, .maxHeight = 0, .minWidth = 0, .minHeight = 500});
    EXPECT_EQ(window->Bounds().width, 700);
    EXPECT_EQ(window->Bounds().height, 600);
    window->SetBounds({50, 50, 1000, 300});
    EXPECT_EQ(window->Bounds().width, 700);
    EXPECT_EQ(window->Bounds().height, 500);
}

TEST(TopLevelWindow, CloseGoesThroughTheQuery) {
    bool allow = false;
    int queries = 0;
    int closed = 0;
    auto window = TopLevelWindow::Create({.closeQuery = [&] {
                                              ++queries;
                                              return allow;
                                          },
                                          .closed = [&] { ++closed; },
                                          .clientResized = {}});
    window->Show();
    window->Close();
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(closed, 0);
    allow = true;
    window->Close();
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(closed, 1);
}

TEST(TopLevelWindow, CaptionBorderAndStacking) {
    auto window = TopLevelWindow::Create({});
    window->SetCaption("Caf\xC3\xA9 \"app\"");
    EXPECT_EQ(window->Caption(), "Caf\xC3\xA9 \"app\"");
    EXPECT_EQ(window->GetBorderStyle(), BorderStyle::Sizeable);
    window->SetBorderStyle(BorderStyle::None);
    EXPECT_EQ(window->GetBorderStyle(), BorderStyle::None);
    EXPECT_FALSE(window->StaysOnTop());
    window->SetStayOnTop(true);
    EXPECT_TRUE(window->StaysOnTop());
    window->SetState(WindowState::Maximized);
    EXPECT_EQ(window->State(), WindowState::Maximized);
}

TEST(BrowserPane, BusyBarHidesForGood) {
    auto window = TopLevelWindow::Create({});
    auto pane = BrowserPane::Create(window->ClientHandle(), {});
    EXPECT_NE(pane->ContentHandle(), nullptr);
    EXPECT_TRUE(pane->BusyBarVisible());
    pane->SetBusyBarVisible(false);
    EXPECT_FALSE(pane->BusyBarVisible());
}

} // namespace
} // namespace Vantrel::Platform
