/*
 * Turns calls about the main window into reads and changes of the form and browser host held by
 * the context. Setters fetch their arguments as text with a fallback, convert it where needed and
 * apply it; getters answer with the current values. The text converters touch no window, so they
 * can be used on their own. Nothing is kept here between calls. Apart from the zoom setter, the
 * setters answer true whatever the text was.
 */
#include "bridge/Window.hpp"

#include "bridge/BridgeArguments.hpp"
#include "platform/Locale.hpp"
#include "platform/TrayIcon.hpp"
#include "shared/DecimalNumbers.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Vantrel::Bridge {

using Platform::WindowState;

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // 99 lies above both bases, so any other character ends the digit loop in LeadingInteger. In
    // decimal, letters end it too, since 10 to 15 are not below 10.
    return 99;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

int LeadingInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int base = 10;
    if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
        base = 16;
        ++at;
    } else if (at + 1 < text.size() && text[at] == '0' &&
               (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        // A zero counts as a prefix only together with the x: "0x1F" gives 31, while "012" stays
        // decimal and gives 12.
        base = 16;
        at += 2;
    }
    // One more than the largest int, because the smallest int has that magnitude: "-2147483648"
    // must come through whole.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < text.size() && DigitValue(text[at]) < base; ++at) {
        // Capping at every digit keeps the 64-bit product from overflowing however long the text
        // is; before the cap it is at most 2147483648 * 16 + 15.
        magnitude = std::min(magnitude * base + DigitValue(text[at]), limit);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::optional<double> ParseZoomFactor(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    // The number may carry a minus sign but not a plus.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-2" would lose its plus and be read as -2.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    const std::optional<double> value = Shared::ParseDecimalNumber(text);
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::string FormatZoomFactor(double factor, std::string_view decimalSeparator) {
    std::string text = Shared::FormatDecimalNumber(factor, 15);
    // The exponent as the general format of the user's locale writes it:
    // "1E-5", "1E20".
    if (const std::size_t e = text.find('e'); e != std::string::npos) {
        std::string exponent = text.substr(e + 1);
        const bool negative = exponent.front() == '-';
        // Drops the sign, already noted above, and the leading zeros: "-05" becomes "5" and gives
        // "E-5", "+20" becomes "20" and gives "E20".
        exponent.erase(0, exponent.find_first_not_of("+-0"));
        text = text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
    }
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, decimalSeparator);
    }
    return text;
}

// Compares against WindowStateName, so both directions share one spelling. A new state has to be
// added to this list as well as to the switch there.
std::optional<WindowState> WindowStateNamed(std::string_view name) {
    for (const WindowState state :
         {WindowState::Normal, WindowState::Minimized, WindowState::Maximized}) {
        if (name == WindowStateName(state)) {
            return state;
        }
    }
    return std::nullopt;
}

std::string_view WindowStateName(WindowState state) {
    switch (state) {
    case WindowState::Minimized:
        return "minimized";
    case WindowState::Maximized:
        return "maximized";
    case WindowState::Normal:
        break;
    }
    return "normal";
}

bool IsOnTopStyle(std::string_view style) {
    return style == "ontop";
}

TCallAnswer WindowGetStyle(TBridgeContext& context, const TCallMessage&) {
    return TCallAnswer::Success(context.MainForm.StaysOnTop() ? "ontop" : "normal");
}

TCallAnswer WindowSetStyle(TBridgeContext& context, const TCallMessage& call) {
    // Any text other than the on-top style, a missing one included, turns staying on top off.
    context.MainForm.SetStayOnTop(IsOnTopStyle(GetArgString(call.Data, "style", "normal")));
    return TCallAnswer::Success(true);
}

TCallAnswer WindowGetState(TBridgeContext& context, const TCallMessage&) {
    return TCallAnswer::Success(WindowStateName(context.MainForm.State()));
}

TCallAnswer WindowSetState(TBridgeContext& context, const TCallMessage& call) {
    Platform::TopLevelWindow& window = context.MainForm;
    const std::optional<WindowState> state =
        WindowStateNamed(GetArgString(call.Data, "state", "normal"));
    // An unknown name leaves the window and its visibility alone.
    if (state) {
        // Read before the state changes, so the choice below rests on the tray icon as it was when
        // the call came in.
        const bool inTray = context.Services.TrayIcon->Visible();
        window.SetState(*state);
        if (inTray && *state == WindowState::Minimized) {
            window.Hide();
        } else if (inTray) {
            window.Show();
            window.BringToFront();
        }
    }
    return TCallAnswer::Success(true);
}

TCallAnswer WindowGetTitle(TBridgeContext& context, const TCallMessage&) {
    return TCallAnswer::Success(context.MainForm.Caption());
}

TCallAnswer WindowSetTitle(TBridgeContext& context, const TCallMessage& call) {
    context.MainForm.SetCaption(GetArgString(call.Data, "title", ""));
    return TCallAnswer::Success(true);
}

TCallAnswer WindowGetZoom(TBridgeContext& context, const TCallMessage&) {
    const double factor = context.Host.ZoomFactor();
    return TCallAnswer::Success(FormatZoomFactor(factor, Platform::UserDecimalSeparator()));
}

TCallAnswer WindowSetZoom(TBridgeContext& context, const TCallMessage& call) {
    const std::optional<double> factor = ParseZoomFactor(GetArgString(call.Data, "factor", ""));
    context.Host.SetZoomFactor(factor.value_or(1.0));
    // Tells whether the text was a number, not whether the host took the factor.
    return TCallAnswer::Success(factor.has_value());
}

TCallAnswer WindowGetSize(TBridgeContext& context, const TCallMessage&) {
    const Platform::WindowBounds bounds = context.MainForm.Bounds();
    return TCallAnswer::Success({{"top", bounds.top},
                                 {"left", bounds.left},
                                 {"width", bounds.width},
                                 {"height", bounds.height}});
}

TCallAnswer WindowSetSize(TBridgeContext& context, const TCallMessage& call) {
    Platform::TopLevelWindow& window = context.MainForm;
    const Platform::WindowBounds current = window.Bounds();
    // The current value serves as fallback text and goes through the same parser. With a current
    // width of 800, a missing width stays 800, "1024px" gives 1024 and "abc" gives 0, not 800.
    const auto read = [&](std::string_view name, int value) {
        return LeadingInteger(GetArgString(call.Data, name, std::to_string(value)));
    };
    Platform::WindowBounds bounds;
    bounds.top = read("top", current.top);
    bounds.left = read("left", current.left);
    bounds.width = read("width", current.width);
    bounds.height = read("height", current.height);
    window.SetBounds(bounds);
    return TCallAnswer::Success(true);
}

} // namespace Vantrel::Bridge
