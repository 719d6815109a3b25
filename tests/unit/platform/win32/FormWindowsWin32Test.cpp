// The Win32 main window and browser pane as the system sees them: window
// styles, placement, size limits, the close message, the busy bar.

#include "platform/FormWindows.hpp"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace Vantrel::Platform {
namespace {

HWND AsWindow(NativeWindowHandle handle) {
    return static_cast<HWND>(handle);
}

// Gives the outer rectangle, frame included, in screen coordinates.
RECT WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The style bits expected for one border, already reduced to the masks the test applies.
// WS_EX_APPWINDOW is left out of extended because the test adds it for every case.
struct BorderCase {
    BorderStyle border;
    DWORD style;
    DWORD extended;
};

class BorderStyleTest : public testing::TestWithParam<BorderCase> {};

// Uses the enumerator's value as an index, so the array must keep the order of BorderStyle; a new
// style needs an entry here.
std::string BorderName(const testing::TestParamInfo<BorderCase>& info) {
    constexpr const char* names[] = {"None",   "Single",     "Sizeable",
                                     "Dialog", "ToolWindow", "SizeableToolWindow"};
    return names[static_cast<int>(info.param.border)];
}

TEST_P(BorderStyleTest, GivesTheWindowStylesOfAFormAndKeepsTheTaskBarButton) {
    // Limits the comparison to bits that a border decides. Others, such as WS_VISIBLE or
    // WS_EX_TOPMOST, may be set without failing the test.
    constexpr DWORD styleMask =
        WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    constexpr DWORD extendedMask = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;
    auto window = TopLevelWindow::Create({});
    HWND handle = AsWindow(window->ClientHandle());
    // From another style, so that every bit is set and cleared by the change.
    window->SetBorderStyle(GetParam().border == BorderStyle::Dialog
                               ? BorderStyle::SizeableToolWindow
                               : BorderStyle::Dialog);
    // Set before the border change under test, so the later check shows that the change leaves it
    // alone.
    window->SetStayOnTop(true);
    window->SetBorderStyle(GetParam().border);
    EXPECT_EQ(GetWindowLongW(handle, GWL_STYLE) & styleMask, GetParam().style);
    EXPECT_EQ(GetWindowLongW(handle, GWL_EXSTYLE) & extendedMask,
              GetParam().extended | WS_EX_APPWINDOW);
    EXPECT_TRUE(window->StaysOnTop()) << "a border change keeps the stacking";
    EXPECT_EQ(GetWindow(handle, GW_OWNER), nullptr)
        << "no hidden owner window takes the task-bar button";
}

// The last argument names the cases, so a failing one is reported by its border, such as Dialog,
// instead of by a number.
INSTANTIATE_TEST_SUITE_P(
    AllSix, BorderStyleTest,
    testing::Values(
        BorderCase{BorderStyle::None, WS_POPUP, 0},
        BorderCase{BorderStyle::Single, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                   0},
        BorderCase{BorderStyle::Sizeable,
                   WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
        BorderCase{BorderStyle::Dialog, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
        BorderCase{BorderStyle::ToolWindow, WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
        BorderCase{BorderStyle::SizeableToolWindow, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU,
                   WS_EX_TOOLWINDOW}),
    BorderName);

TEST(Win32TopLevelWindow, TheTaskBarShowsTheCaptionNotTheApplicationTitle) {
    auto window = TopLevelWindow::Create({});
    // The two texts differ, so an application title that reached the window would show in the
    // comparison below.
    SetApplicationTitle("Application");
    window->SetCaption("Page title");
    wchar_t text[64] = {};
    GetWindowTextW(AsWindow(window->ClientHandle()), text, 64);
    EXPECT_STREQ(text, L"Page title");
}

TEST(Win32TopLevelWindow, StayOnTopIsTheTopmostExtendedStyle) {
    auto window = TopLevelWindow::Create({});
    HWND handle = AsWindow(window->ClientHandle());
    window->SetStayOnTop(true);
    // Reads the bit from the window itself, not from what the class remembers.
    EXPECT_NE(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    window->SetStayOnTop(false);
    EXPECT_EQ(GetWindowLongW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST(Win32TopLevelWindow, ConstraintsReachTheSystemsSizeLimits) {
    auto window = TopLevelWindow::Create({});
    HWND handle = AsWindow(window->ClientHandle());
    window->SetBounds({50, 50, 800, 600});
    window->SetConstraints({.maxWidth = 900, .maxHeight = 700, .minWidth = 300, .minHeight = 200});
    MINMAXINFO info{};
    // Starts above the limits, so a field that the window leaves untouched keeps 5000 and fails
    // the check.
    info.ptMaxSize = {5000, 5000};
    info.ptMaxTrackSize = {5000, 5000};
    // SendMessageW returns after the window has handled the message, so the structure can be read
    // straight away.
    SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 300);
    EXPECT_EQ(info.ptMinTrackSize.y, 200);
    EXPECT_EQ(info.ptMaxTrackSize.x, 900);
    EXPECT_EQ(info.ptMaxTrackSize.y, 700);
    EXPECT_EQ(info.ptMaxSize.x, 900) << "a maximized window stays within the limits too";

    // A size the user or the system asks for, not through SetBounds.
    window->Show();
    // Asks for 2000x100 past the class; the width must be cut to 900 and the height raised to 200.
    // SWP_NOMOVE makes the system ignore the zero position.
    SetWindowPos(handle, nullptr, 0, 0, 2000, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT rect = WindowRectOf(handle);
    EXPECT_EQ(rect.right - rect.left, 900);
    EXPECT_EQ(rect.bottom - rect.top, 200);
}

TEST(Win32TopLevelWindow, SizesFromTheProgramAreScaledByTheWindowsDpiWhichFollowsItsScreen) {
    auto window = TopLevelWindow::Create({});
    HWND handle = AsWindow(window->ClientHandle());
    // At 96 DPI one program unit is one pixel, so 400 stays 400.
    window->SetBounds({50, 50, 400, 300});
    ASSERT_EQ(GetDpiForWindow(handle), 96u) << "the test display is a 96 DPI screen";
    EXPECT_EQ(WindowRectOf(handle).right - WindowRectOf(handle).left, 400);

    // Dragged onto a screen at 150 %: the system's suggestion is taken.
    RECT suggested{120, 90, 120 + 600, 90 + 450};
    // The message carries the new DPI for both axes in wParam and a pointer to the suggested
    // rectangle in lParam.
    SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT rect = WindowRectOf(handle);
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.right - rect.left, 600);
    EXPECT_EQ(rect.bottom - rect.top, 450);
    // Bounds converts pixels back to program units: 600 / 1.5 is 400, and the left edge at 120
    // becomes 80.
    EXPECT_EQ(window->Bounds().width, 400) << "the size as the program and the page know it";
    EXPECT_EQ(window->Bounds().left, 80);

    window->SetConstraints({.maxWidth = 500, .minHeight = 250});
    // Limits apply in program units and scaling follows: the width 1000 is cut to 500 and becomes
    // 750 pixels, the height 200 is raised to 250 and becomes 375. The position 20, 30 scales to
    // 30, 45.
    window->SetBounds({20, 30, 1000, 200});
    rect = WindowRectOf(handle);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 45);
    EXPECT_EQ(rect.right - rect.left, 750) << "a small window on a high-DPI screen";
    EXPECT_EQ(rect.bottom - rect.top, 375);
    MINMAXINFO info{};
    info.ptMaxSize = {5000, 5000};
    info.ptMaxTrackSize = {5000, 5000};
    SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The system works in pixels, so the limits it is told are scaled too: 500 becomes 750 and 250
    // becomes 375.
    EXPECT_EQ(info.ptMaxTrackSize.x, 750);
    EXPECT_EQ(info.ptMinTrackSize.y, 375);
}

TEST(Win32TopLevelWindow, FirstShowingCentresOnTheDesktopOnce) {
    auto window = TopLevelWindow::Create({});
    window->SetBounds({50, 50, 640, 480});
    // Takes effect at the first Show, overriding the position set just above but keeping the size.
    window->SetPlacement(TopLevelWindow::Placement::CenterOnDesktop);
    window->Show();
    RECT desktop{};
    // The work area leaves out the task bar, so its origin need not be 0, 0 and has to be added
    // when centring.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    const WindowBounds shown = window->Bounds();
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    // With a work area from 0 to 1920, for example, the left edge is (1920 - 640) / 2 = 640.
    EXPECT_EQ(shown.left, desktop.left + (desktop.right - desktop.left - 640) / 2);
    EXPECT_EQ(shown.top, desktop.top + (desktop.bottom - desktop.top - 480) / 2);

    window->SetBounds({10, 20, 640, 480});
    window->Show();
    EXPECT_EQ(window->Bounds().left, 10) << "only the first showing places the window";
    EXPECT_EQ(window->Bounds().top, 20);
}

TEST(Win32TopLevelWindow, SystemChosenPlacementOverridesTheProgramsPositionButNotTheSize) {
    // Where the system puts a new window of the same kind.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 100, 100, nullptr, nullptr, nullptr, nullptr);
    const RECT expected = WindowRectOf(probe);
    DestroyWindow(probe);

    auto window = TopLevelWindow::Create({});
    // Offset from the probe's position, so that a window left where the program put it can be told
    // from one the system placed.
    window->SetBounds({expected.left + 37, expected.top + 41, 640, 480});
    window->SetPlacement(TopLevelWindow::Placement::SystemChooses);
    window->Show();
    const WindowBounds shown = window->Bounds();
    EXPECT_NE(shown.left, expected.left + 37);
    EXPECT_NE(shown.top, expected.top + 41);
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
}

TEST(Win32TopLevelWindow, NoBorderAndMaximizedCoverTheWholeScreen) {
    auto window = TopLevelWindow::Create({});
    window->SetBounds({50, 50, 800, 600});
    window->SetBorderStyle(BorderStyle::None);
    window->SetState(WindowState::Maximized);
    window->Show();
    EXPECT_TRUE(IsZoomed(AsWindow(window->ClientHandle())));
    EXPECT_EQ(window->State(), WindowState::Maximized);
    // Covers the full primary screen, task bar area included, where the work area would be
    // smaller.
    const WindowBounds shown = window->Bounds();
    EXPECT_EQ(shown.left, 0);
    EXPECT_EQ(shown.top, 0);
    EXPECT_EQ(shown.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(shown.height, GetSystemMetrics(SM_CYSCREEN));
}

TEST(Win32TopLevelWindow, TheSystemMenusCloseAsksAndARefusalKeepsTheWindow) {
    bool allow = false;
    int queries = 0;
    int closed = 0;
    // The comma operator counts the query first and then returns allow.
    auto window = TopLevelWindow::Create({.closeQuery = [&] { return ++queries, allow; },
                                          .closed = [&] { ++closed; },
                                          .clientResized = {}});
    HWND handle = AsWindow(window->ClientHandle());
    window->Show();
    // Takes the path of the system menu: the default handling of SC_CLOSE sends WM_CLOSE to the
    // window.
    SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(IsWindowVisible(handle));
    allow = true;
    // Sends the close message directly; it must go through the same query, now answered with yes.
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(IsWindowVisible(handle));
}

TEST(Win32BrowserPane, TheBusyBarIsAFourPixelMarqueeAtTheBottomUntilHidden) {
    auto window = TopLevelWindow::Create({});
    window->SetBounds({0, 0, 640, 480});
    // No real height is -1, so a callback that never ran would be noticed.
    int contentHeight = -1;
    auto pane =
        BrowserPane::Create(window->ClientHandle(),
                            {.contentResized = [&](int, int height) { contentHeight = height; }});
    HWND content = AsWindow(pane->ContentHandle());
    // The bar is looked for beside the content, as another child of the pane's own window.
    HWND paneWindow = GetParent(content);
    pane->SetBounds(0, 0, 600, 400);
    HWND bar = FindWindowExW(paneWindow, nullptr, PROGRESS_CLASSW, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(GetWindowLongW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
    // Reads the bar's own style bit. IsWindowVisible would also need visible parents, and this
    // test never shows the window.
    EXPECT_NE(GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE, 0);
    RECT barRect = WindowRectOf(bar);
    // Converts from screen to pane coordinates; a RECT is passed as its two corner points, hence
    // the count of 2.
    MapWindowPoints(nullptr, paneWindow, reinterpret_cast<POINT*>(&barRect), 2);
    EXPECT_EQ(barRect.left, 0);
    EXPECT_EQ(barRect.top, 400 - BusyBarHeight);
    EXPECT_EQ(barRect.right, 600);
    EXPECT_EQ(barRect.bottom, 400);
    RECT contentRect = WindowRectOf(content);
    EXPECT_EQ(contentRect.bottom - contentRect.top, 400 - BusyBarHeight);
    // The height given to the callback must agree with the real window's.
    EXPECT_EQ(contentHeight, 400 - BusyBarHeight);

    pane->SetBusyBarVisible(false);
    EXPECT_EQ(GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE, 0);
    contentRect = WindowRectOf(content);
    EXPECT_EQ(contentRect.bottom - contentRect.top, 400) << "the browser then fills the pane";
    // Hiding the bar has to report the new height as well, without another SetBounds.
    EXPECT_EQ(contentHeight, 400);
}

} // namespace
} // namespace Vantrel::Platform
