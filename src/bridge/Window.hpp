#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"
#include "platform/FormWindows.hpp"

#include <optional>
#include <string>
#include <string_view>

// vtl.window: the main window's stacking, state, caption, zoom and bounds.
namespace Vantrel::Bridge {

// The leading integer of a text, never failing: blanks, an optional sign,
// then digits up to the first other character ("12.7" is 12, "300px" 300,
// "abc" 0); "$", "x" or "0x" before the digits makes them hexadecimal.
// Values beyond the range of int are held at its ends.
int LeadingInteger(std::string_view text);

// A zoom factor written with "." and no thousands separator; nullopt for
// anything else, infinities and NaN included.
std::optional<double> ParseZoomFactor(std::string_view text);
// The shortest text of up to 15 significant digits, with the locale's
// decimal separator: 1 gives "1", 1.25 "1,25" under a decimal comma.
std::string FormatZoomFactor(double factor, std::string_view decimalSeparator);

// Exactly "normal", "minimized" or "maximized"; letter case counts.
std::optional<Platform::WindowState> WindowStateNamed(std::string_view name);
std::string_view WindowStateName(Platform::WindowState state);

// Only exactly "ontop" keeps the window above the others.
bool IsOnTopStyle(std::string_view style);

TCallAnswer WindowGetStyle(TBridgeContext& context, const TCallMessage& call);
TCallAnswer WindowSetStyle(TBridgeContext& context, const TCallMessage& call);
TCallAnswer WindowGetState(TBridgeContext& context, const TCallMessage& call);
// While the tray icon is visible, minimizing also hides the window and the
// other states show it and bring it to the front.
TCallAnswer WindowSetState(TBridgeContext& context, const TCallMessage& call);
TCallAnswer WindowGetTitle(TBridgeContext& context, const TCallMessage& call);
TCallAnswer WindowSetTitle(TBridgeContext& context, const TCallMessage& call);
TCallAnswer WindowGetZoom(TBridgeContext& context, const TCallMessage& call);
// Answers false and resets the zoom to 1 when `factor` is no number.
TCallAnswer WindowSetZoom(TBridgeContext& context, const TCallMessage& call);
TCallAnswer WindowGetSize(TBridgeContext& context, const TCallMessage& call);
// Each member missing keeps the current value; all four change in one step.
TCallAnswer WindowSetSize(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
