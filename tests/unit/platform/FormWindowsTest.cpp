/*
 * Exercises the main window, the browser pane and the controls inside it through their
 * platform-neutral interface. The nesting runs from TopLevelWindow through BrowserPane to
 * ControlWindow, each created inside a handle of the one before. Keys travel up that chain to a
 * check registered on the window, while size changes are reported through callbacks. Some effects
 * arrive through the event loop, so several tests pump UiThread before they look at the result.
 */
#include "platform/FormWindows.hpp"

#include "platform/ControlWindow.hpp"
#include "platform/UiThread.hpp"
#include "platform/WindowCaption.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Platform {
namespace {

TEST(TopLevelWindow, ConstraintsLimitEveryLaterSize) {
    auto window = TopLevelWindow::Create({});
    window->SetBounds({50, 50, 800, 600});
    // Limits apply at once to the present size, and zero means no limit: the width of 800 drops to
    // 700, while the height of 600 stays because maxHeight is 0 and 600 is above the minimum of
    // 500.
    window->SetConstraints({.maxWidth = 700, .maxHeight = 0, .minWidth = 0, .minHeight = 500});
    EXPECT_EQ(window->Bounds().width, 700);
    EXPECT_EQ(window->Bounds().height, 600);
    // Both limits act on one call: 1000 is cut to 700 and 300 is raised to 500.
    window->SetBounds({50, 50, 1000, 300});
    EXPECT_EQ(window->Bounds().width, 700);
    EXPECT_EQ(window->Bounds().height, 500);
}

TEST(TopLevelWindow, CloseGoesThroughTheQuery) {
    bool allow = false;
    int queries = 0;
    int closed = 0;
    auto window = TopLevelWindow::Create({.closeQuery =
                                              [&] {
                                                  ++queries;
                                                  return allow;
                                              },
                                          .closed = [&] { ++closed; },
                                          .clientResized = {}});
    window->Show();
    window->Close();
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(closed, 0);
    // The query captured this flag by reference, so the next Close gets the new answer.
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

// A page may set any text as the caption; one of millions of characters
// once ended the process (on X11, a property larger than a request may be).
TEST(TopLevelWindow, AHugeCaptionIsCutToWhatIsShown) {
    auto window = TopLevelWindow::Create({});
    window->Show();
    std::string huge;
    for (int i = 0; i < 5'000'000; ++i) {
        huge += "\xC3\xA9"
                "ab"; // "é" first: the cut falls after whole characters
    }
    window->SetCaption(huge);
    // The condition is never true, so this runs the event loop for the full 200 ms, giving the
    // system time to process the huge caption.
    UiThread::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    const std::string caption = window->Caption();
    // Each repetition is three characters in four bytes. With a limit of 10 characters, for
    // example, three repetitions give 12 bytes and the one character left, the two-byte "é", makes
    // 14. The formula therefore needs a limit that leaves a remainder of 1 when divided by 3.
    EXPECT_EQ(caption.size(), MaxCaptionLength / 3 * 4 + 2);
    EXPECT_TRUE(huge.starts_with(caption));
    window->SetCaption("short again");
    EXPECT_EQ(window->Caption(), "short again");
}

TEST(TopLevelWindow, KeepsEveryBorderStyleAndTheOuterBoundsGiven) {
    auto window = TopLevelWindow::Create({});
    for (const BorderStyle border :
         {BorderStyle::None, BorderStyle::Single, BorderStyle::Sizeable, BorderStyle::Dialog,
          BorderStyle::ToolWindow, BorderStyle::SizeableToolWindow}) {
        window->SetBorderStyle(border);
        EXPECT_EQ(window->GetBorderStyle(), border);
    }
    for (const WindowBounds bounds :
         {WindowBounds{50, 50, 800, 600}, WindowBounds{120, 30, 333, 222}}) {
        window->SetBounds(bounds);
        const WindowBounds now = window->Bounds();
        EXPECT_EQ(now.left, bounds.left);
        EXPECT_EQ(now.top, bounds.top);
        EXPECT_EQ(now.width, bounds.width);
        EXPECT_EQ(now.height, bounds.height);
    }
}

TEST(TopLevelWindow, StateIsNormalOrMaximizedAsSet) {
    auto window = TopLevelWindow::Create({});
    EXPECT_EQ(window->State(), WindowState::Normal);
    window->SetState(WindowState::Maximized);
    EXPECT_EQ(window->State(), WindowState::Maximized);
    window->SetState(WindowState::Normal);
    EXPECT_EQ(window->State(), WindowState::Normal);
}

// While the browser has the focus, the keys it does not want go up to the
// main window's shortcut check (its menu's accelerators), through the pane.
TEST(BrowserPane, AKeyFromTheBrowserReachesTheMainWindowsShortcutCheck) {
    auto window = TopLevelWindow::Create({});
    auto pane = BrowserPane::Create(window->ClientHandle(), {});
    auto browser = ControlWindow::Create(pane->ContentHandle(), {});
    std::vector<unsigned> offered;
    // Registered on the window's handle, while the keys below are offered by the control two
    // levels down. The check's return value must come back as the result of OfferShortcut.
    SetShortcutCheck(window->ClientHandle(), [&](const KeyMessage& key) {
        offered.push_back(key.virtualKey);
        return key.virtualKey == 'S';
    });
    EXPECT_TRUE(browser->OfferShortcut({KeyDownMessage, 'S', 0x1F0001}));
    EXPECT_FALSE(browser->OfferShortcut({KeyDownMessage, 'Q', 0x100001}));
    // Clearing the check makes the same 'S' go unhandled, and the list below shows it was not
    // offered again.
    SetShortcutCheck(window->ClientHandle(), nullptr);
    EXPECT_FALSE(browser->OfferShortcut({KeyDownMessage, 'S', 0x1F0001}));
    EXPECT_EQ(offered, (std::vector<unsigned>{'S', 'Q'}));
}

// The browser is placed from the control's client area as soon as the
// control is given a size, before its container has laid it out again: the
// size before would leave a strip where the page is not drawn.
TEST(BrowserPane, AControlReportsTheSizeItWasJustGiven) {
    auto window = TopLevelWindow::Create({});
    window->SetBounds({50, 50, 640, 480});
    auto pane = BrowserPane::Create(window->ClientHandle(), {});
    std::vector<std::pair<int, int>> placed;
    ControlWindow* control = nullptr;
    ControlWindow::Events events;
    // The callback dereferences control, which stays null until Create has returned, so no resize
    // may be reported during creation.
    events.resized = [&] {
        const WindowRect area = control->ClientRect();
        placed.emplace_back(area.right - area.left, area.bottom - area.top);
    };
    auto browser = ControlWindow::Create(pane->ContentHandle(), events);
    control = browser.get();
    window->Show();
    browser->SetBounds(0, 0, 300, 200);
    // Waits until the first size has been reported, so that the second change starts from a
    // settled 300x200.
    ASSERT_TRUE(UiThread::PumpUntil(
        [&] {
            return !placed.empty() && placed.back() == std::pair{300, 200};
        },
        std::chrono::seconds(5)));
    // Drains late reports of the first size; one arriving after the clear would be taken for a
    // stale size.
    UiThread::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    placed.clear();
    browser->SetBounds(0, 0, 320, 210);
    UiThread::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    ASSERT_FALSE(placed.empty());
    // Every report counts, not just the last: a single 300x200 among them would mean the control
    // announced a change while still giving its old size.
    for (const auto& size : placed) {
        EXPECT_EQ(size, (std::pair{320, 210})) << size.first << "x" << size.second;
    }
}

TEST(BrowserPane, BusyBarHidesForGood) {
    auto window = TopLevelWindow::Create({});
    auto pane = BrowserPane::Create(window->ClientHandle(), {});
    EXPECT_NE(pane->ContentHandle(), nullptr);
    // A new pane shows its busy bar without being asked to.
    EXPECT_TRUE(pane->BusyBarVisible());
    pane->SetBusyBarVisible(false);
    EXPECT_FALSE(pane->BusyBarVisible());
}

} // namespace
} // namespace Vantrel::Platform
