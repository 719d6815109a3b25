/*
 * Checks the conversions of window arguments first, then the window, zoom and theme functions that
 * use them. The conversion tests run tables of texts through plain functions. The other tests send
 * calls through the fixture's module to a recording window and host, then compare the answer, the
 * window's fields and the order of its `calls`. That order matters where one function takes
 * several steps. The module sees later changes to the fixture's settings, so a test can reload
 * them between calls.
 */
#include "../RecordingWindow.hpp"
#include "BridgeTestHost.hpp"
#include "archive/MemIniFile.hpp"
#include "bridge/BrowserExternalModule.hpp"
#include "bridge/Window.hpp"
#include "platform/TrayIcon.hpp"
#include "shared/StylesUtils.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

namespace Vantrel::Bridge {
namespace {

using Platform::BorderStyle;
using Platform::WindowState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Leading blanks are skipped, then one sign, then a `$`, `x` or `0x` that switches to hexadecimal.
// Reading stops at the first character that is no digit of that base, so "$1G" gives 1 and "1e3"
// gives 1. Without digits the result is 0, as in "- 5", where the blank follows the sign. Numbers
// too large are held at the limits of `int`, and leading zeros do not mean octal.
TEST(LeadingInteger, TakesTheDigitsBeforeTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        int expected;
    };
    for (const Case& c : {
             Case{"1024", 1024},
             Case{"12.7", 12},
             Case{"1024.9", 1024},
             Case{"300px", 300},
             Case{"abc", 0},
             Case{"", 0},
             Case{"   ", 0},
             Case{"  42", 42},
             Case{"\t7", 7},
             Case{"-15", -15},
             Case{"+15", 15},
             Case{"-", 0},
             Case{"- 5", 0},
             Case{"$1F", 31},
             Case{"x1F", 31},
             Case{"X1f", 31},
             Case{"0x10", 16},
             Case{"0X10", 16},
             Case{"-$10", -16},
             Case{"$", 0},
             Case{"0x", 0},
             Case{"$1G", 1},
             Case{"1e3", 1},
             Case{"007", 7},
             Case{"99999999999", std::numeric_limits<int>::max()},
             Case{"-99999999999", std::numeric_limits<int>::min()},
             Case{"-2147483648", std::numeric_limits<int>::min()},
         }) {
        EXPECT_EQ(LeadingInteger(c.text), c.expected) << "'" << c.text << "'";
    }
}

// Unlike `LeadingInteger`, the whole text must be a number, apart from blanks around it: "300px"
// gives 300 there, while "1.5x" gives nothing here. An empty optional keeps unreadable text apart
// from a real number. Infinity, NaN, hexadecimal and a decimal comma are all refused.
TEST(ZoomFactor, ReadWithAPointOnly) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    for (const Case& c : {
             Case{"1.5", 1.5},
             Case{"1", 1.0},
             Case{" 2.25 ", 2.25},
             Case{"+0.5", 0.5},
             Case{"-1", -1.0},
             Case{"1e1", 10.0},
             Case{".5", 0.5},
             Case{"1,5", std::nullopt},
             Case{"", std::nullopt},
             Case{"abc", std::nullopt},
             Case{"1.5x", std::nullopt},
             Case{"1,000.5", std::nullopt},
             Case{"inf", std::nullopt},
             Case{"nan", std::nullopt},
             Case{"+-1", std::nullopt},
             Case{"0x10", std::nullopt},
         }) {
        EXPECT_EQ(ParseZoomFactor(c.text), c.expected) << "'" << c.text << "'";
    }
}

TEST(ZoomFactor, WrittenInTheLocalesGeneralFormat) {
    struct Case {
        double factor;
        const char* separator;
        const char* expected;
    };
    // At most 15 significant digits are written: 0.1 + 0.2 is slightly more than 0.3 as a double
    // but comes out as "0.3". The exponent has no plus sign and no padding. The last separator is
    // two bytes long, and its expected text is split into pieces because "\xAB5" would be read as
    // one longer escape.
    for (const Case& c : {
             Case{1.0, ".", "1"},
             Case{1.25, ".", "1.25"},
             Case{1.25, ",", "1,25"},
             Case{0.1 + 0.2, ".", "0.3"},
             Case{1.0 / 3.0, ",", "0,333333333333333"},
             Case{150.0, ",", "150"},
             Case{0.00001, ".", "1E-5"},
             Case{1.5e20, ",", "1,5E20"},
             Case{1.5, "\xD9\xAB",
                  "1\xD9\xAB"
                  "5"},
         }) {
        EXPECT_EQ(FormatZoomFactor(c.factor, c.separator), c.expected) << c.factor;
    }
}

TEST(WindowWords, StatesAndStyleMatchExactly) {
    EXPECT_EQ(WindowStateNamed("normal"), WindowState::Normal);
    EXPECT_EQ(WindowStateNamed("minimized"), WindowState::Minimized);
    EXPECT_EQ(WindowStateNamed("maximized"), WindowState::Maximized);
    // Another letter case, a stray blank or an unknown word gives an empty optional, which lets
    // the caller tell it from a real state.
    for (const char* other : {"Normal", "MAXIMIZED", " minimized", "fullscreen", ""}) {
        EXPECT_EQ(WindowStateNamed(other), std::nullopt) << other;
    }
    EXPECT_TRUE(IsOnTopStyle("ontop"));
    for (const char* other : {"OnTop", "ontop ", "normal", ""}) {
        EXPECT_FALSE(IsOnTopStyle(other)) << other;
    }
}

using Testing::RecordingHost;

// Keeps only whether the icon is visible, which is what decides between minimizing and hiding the
// window.
class FakeTray : public Platform::TrayIcon {
  public:
    explicit FakeTray(bool visible) : visible_(visible) {}
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }
    bool Visible() const override { return visible_; }
    Platform::Result<void> SetMenu(const Platform::TMenu&) override { return {}; }

  private:
    bool visible_;
};

class WindowFunctions : public ::testing::Test {
  protected:
    WindowFunctions() { settings.LoadFromBytes("[App]\nWindowBorder=1\n"); }
    // The module made again, as a runtime started with `commandLine` makes it.
    void Restart(std::vector<std::string> commandLine) {
        // The new module takes the old one's place inside the optional, so the reference `module`
        // goes on naming the current one. Window, host and settings are kept.
        made.emplace(TBridgeContext(
            host, window, {.ProjectINI = settings, .CommandLine = std::move(commandLine)}));
    }

    // Runs one call and gives its answer's result; null when unanswered.
    nlohmann::json Call(int id, const std::string& data = "{}") {
        // Qualified because this method hides the free function of the same name. The success flag
        // is kept aside in `lastSucceeded`, so most tests can compare just the result.
        const Testing::Answer answer = Testing::Call(module, host, id, nlohmann::json::parse(data));
        lastSucceeded = answer.Success;
        return answer.Result;
    }

    RecordingHost host;
    Vantrel::Testing::RecordingWindow window;
    Archive::TMemIniFile settings;
    // Declared after `host`, `window` and `settings`, which its context is made from; `module`
    // follows because it is bound to the content of this optional.
    std::optional<TBrowserExternalModule> made{
        std::in_place, TBridgeContext(host, window, {.ProjectINI = settings})};
    TBrowserExternalModule& module = *made;
    bool lastSucceeded = false;
};

// Entering removes the border before changing the state, and leaving does it in the reverse order.
// Each second call finds nothing to do, so `calls` holds only one pair. The window was maximized
// before, yet it leaves full screen in the normal state, with the border that the settings name at
// that moment.
TEST_F(WindowFunctions, FullScreenEntersAndLeavesInOrderAndNeverAnswers) {
    window.state_ = WindowState::Maximized;
    EXPECT_EQ(Call(50002), false);
    EXPECT_EQ(Call(50003), nullptr);
    EXPECT_EQ(Call(50003), nullptr); // already in full screen: nothing
    EXPECT_EQ(window.calls, (std::vector<std::string>{"border", "state"}));
    EXPECT_EQ(window.border_, BorderStyle::None);
    EXPECT_EQ(Call(50002), true);
    EXPECT_EQ(Call(60003), "maximized");

    window.calls.clear();
    settings.LoadFromBytes("[App]\nWindowBorder=3\n"); // read when leaving
    EXPECT_EQ(Call(50004), nullptr);
    EXPECT_EQ(Call(50004), nullptr);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"state", "border"}));
    EXPECT_EQ(window.state_, WindowState::Normal);
    EXPECT_EQ(window.border_, BorderStyle::Dialog);
    EXPECT_EQ(Call(50002), false);

    // 17 ends as `Sizeable`, so an odd number in the settings still leaves the window with a
    // border.
    settings.LoadFromBytes("[App]\nWindowBorder=17\n");
    Call(50003);
    Call(50004);
    EXPECT_EQ(window.border_, BorderStyle::Sizeable);
}

TEST_F(WindowFunctions, GetArgsGivesTheCommandLine) {
    // The program's own path is the first entry, and quotes and backslashes must survive the way
    // through JSON.
    Restart({"/opt/app/packaged", "com.example", "a \"b\""});
    EXPECT_EQ(Call(50005),
              nlohmann::json::parse(R"(["/opt/app/packaged","com.example","a \"b\""])"));
    Restart({"C:\\apps\\packaged.exe"});
    EXPECT_EQ(Call(50005), nlohmann::json::parse(R"(["C:\\apps\\packaged.exe"])"));
}

TEST_F(WindowFunctions, StyleOnTopOnlyForTheExactWord) {
    EXPECT_EQ(Call(60001), "normal");
    EXPECT_EQ(Call(60002, R"({"style":"ontop"})"), true);
    EXPECT_EQ(Call(60001), "ontop");
    // A word that is not exactly "ontop" is not ignored: it is answered with true and takes the
    // window off the top.
    EXPECT_EQ(Call(60002, R"({"style":"OnTop"})"), true);
    EXPECT_EQ(Call(60001), "normal");
    Call(60002, R"({"style":"ontop"})");
    EXPECT_EQ(Call(60002, "{}"), true); // the default is "normal"
    EXPECT_FALSE(window.onTop_);
}

// Unknown states are answered with true but leave the window alone, whereas a missing state means
// "normal" and does change it. Setting a state does not count as leaving full screen, so the flag
// set here by hand is still true at the end.
TEST_F(WindowFunctions, StateChangesOnlyForKnownWordsAndFullScreenLeavesTheRecord) {
    module.Context.InFullscreen = true;
    EXPECT_EQ(Call(60004, R"({"state":"fullscreen"})"), true);
    EXPECT_EQ(Call(60004, R"({"state":"Minimized"})"), true);
    EXPECT_THAT(window.calls, IsEmpty());
    EXPECT_EQ(Call(60004, R"({"state":"minimized"})"), true);
    EXPECT_EQ(Call(60003), "minimized");
    EXPECT_EQ(Call(60004, "{}"), true);
    EXPECT_EQ(Call(60003), "normal");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"state", "state"}));
    EXPECT_TRUE(module.Context.InFullscreen);
}

// The state is set first in each case. With the icon visible, minimizing then hides the window,
// and the other states show it and bring it to the front.
TEST_F(WindowFunctions, WithTheTrayIconShownMinimizingHidesAndTheOtherStatesShow) {
    module.Context.Services.TrayIcon = std::make_unique<FakeTray>(true);
    Call(60004, R"({"state":"minimized"})");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"state", "hide"}));
    EXPECT_FALSE(window.visible_);
    for (const char* state : {R"({"state":"normal"})", R"({"state":"maximized"})"}) {
        window.calls.clear();
        Call(60004, state);
        EXPECT_EQ(window.calls, (std::vector<std::string>{"state", "show", "front"})) << state;
    }
    window.calls.clear();
    // With the icon hidden, minimizing must not hide the window as well.
    module.Context.Services.TrayIcon->Hide();
    Call(60004, R"({"state":"minimized"})");
    EXPECT_EQ(window.calls, (std::vector<std::string>{"state"}));
}

TEST_F(WindowFunctions, TitleRoundTripsWhateverItHolds) {
    EXPECT_EQ(Call(60006, R"({"title":"say \"hi\" \\o/ \u00e9"})"), true);
    EXPECT_EQ(window.caption_, "say \"hi\" \\o/ \xC3\xA9");
    EXPECT_EQ(Call(60005), "say \"hi\" \\o/ \xC3\xA9");
    Call(60006, R"({"title":5})");
    EXPECT_EQ(Call(60005), "5");
    // A missing title clears the caption; it does not keep the old one.
    Call(60006, "{}");
    EXPECT_EQ(Call(60005), "");
}

TEST_F(WindowFunctions, ZoomSetWithAPointAndResetOtherwise) {
    EXPECT_EQ(Call(60008, R"({"factor":1.5})"), true);
    EXPECT_EQ(host.zoom, 1.5);
    // Only the first character is compared, because the decimal separator depends on the locale.
    EXPECT_EQ(Call(60007).get<std::string>().substr(0, 1), "1");
    EXPECT_EQ(Call(60008, R"({"factor":"2.5"})"), true);
    EXPECT_EQ(host.zoom, 2.5);
    // The number 1.5 and the text "2.5" are accepted, but a decimal comma is not: the zoom goes
    // back to 1.0 and the answer is false.
    EXPECT_EQ(Call(60008, R"({"factor":"1,5"})"), false);
    EXPECT_EQ(host.zoom, 1.0);
    // Moved away from 1.0 first, as the reset by a missing factor could not be seen otherwise.
    host.zoom = 3;
    EXPECT_EQ(Call(60008, "{}"), false);
    EXPECT_EQ(host.zoom, 1.0);
    EXPECT_EQ(Call(60007), "1");
}

TEST_F(WindowFunctions, SizeKeepsWhatIsNotGivenInOneStep) {
    window.bounds_ = {50, 40, 800, 600};
    EXPECT_EQ(Call(60009),
              nlohmann::json::parse(R"({"top":40,"left":50,"width":800,"height":600})"));
    // Compared as text as well, since comparing parsed objects takes no notice of the order of the
    // keys or the spacing.
    EXPECT_EQ(
        host.answers.front(),
        R"({"uuid": "u", "success": true, "result": {"top": 40, "left": 50, "width": 800, "height": 600}})");
    window.calls.clear();
    // The fraction is cut off, not rounded: 1024.9 becomes 1024. The other three values are kept,
    // and a single "bounds" entry shows that the window is moved and sized in one step.
    EXPECT_EQ(Call(60010, R"({"width":1024.9})"), true);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"bounds"}));
    EXPECT_EQ(window.bounds_.left, 50);
    EXPECT_EQ(window.bounds_.top, 40);
    EXPECT_EQ(window.bounds_.width, 1024);
    EXPECT_EQ(window.bounds_.height, 600);
    // Each text is read as by `LeadingInteger`: "$10" is 16, "-5px" is -5 and "abc" is 0. An
    // unreadable height therefore becomes 0, while the width, which is not given, stays 1024.
    Call(60010, R"({"top":"$10","left":"-5px","height":"abc"})");
    EXPECT_EQ(window.bounds_.top, 16);
    EXPECT_EQ(window.bounds_.left, -5);
    EXPECT_EQ(window.bounds_.width, 1024);
    EXPECT_EQ(window.bounds_.height, 0);
}

TEST_F(WindowFunctions, AnArgumentOfTheWrongTypeIsAnsweredAsAFailure) {
    for (const auto& [id, data] : std::vector<std::pair<int, std::string>>{
             {60002, R"({"style":{}})"},
             {60004, R"({"state":[]})"},
             {60006, R"({"title":{"a":1}})"},
             {60008, R"({"factor":[1.5]})"},
             {60010, R"({"width":{}})"},
             {80003, R"({"name":[]})"},
         }) {
        // Cleared for each row, so that a step taken by one call is not blamed on the next.
        window.calls.clear();
        const nlohmann::json result = Call(id, data);
        EXPECT_FALSE(lastSucceeded) << id;
        EXPECT_TRUE(result.is_string()) << id;
        EXPECT_THAT(window.calls, IsEmpty()) << id;
    }
}

TEST_F(WindowFunctions, ThemesListedSortedAndActivatedByExactName) {
    const nlohmann::json themes = Call(80002);
    ASSERT_EQ(themes.size(), 40u);
    EXPECT_EQ(themes.front(), "Amakrits");
    EXPECT_EQ(themes.back(), "Windows10 SlateGray");
    // Both names are compared in lower case, since a plain comparison puts capitals before all
    // small letters. The cast to `unsigned char` is needed because `std::tolower` is undefined for
    // negative values.
    EXPECT_TRUE(std::is_sorted(themes.begin(), themes.end(), [](const auto& a, const auto& b) {
        std::string x = a, y = b;
        for (auto* s : {&x, &y}) {
            for (char& c : *s) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return x < y;
    }));
    EXPECT_EQ(Call(80003, R"({"name":"Luna"})"), true);
    EXPECT_EQ(Call(80001), "Luna");
    // Another letter case activates the theme, but not a theme of that name.
    EXPECT_EQ(Call(80003, R"({"name":"carbon"})"), false);
    // The theme did change although the answer was false, and it is reported in its own spelling,
    // not the one asked for. With an unknown name the answer is false too, but the current theme
    // stays.
    EXPECT_EQ(Call(80001), "Carbon");
    EXPECT_EQ(Call(80003, R"({"name":"No Such Theme"})"), false);
    EXPECT_EQ(Call(80001), "Carbon");
    EXPECT_EQ(Call(80003, R"({"name":"Windows"})"), true);
    EXPECT_EQ(Call(80001), "Windows");
}

} // namespace
} // namespace Vantrel::Bridge
