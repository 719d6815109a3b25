/*
 * Reads, lists and switches the active style through static functions of TStylesUtils, so the
 * context is not used.
 */
#include "bridge/Themes.hpp"

#include "bridge/BridgeArguments.hpp"
#include "shared/StylesUtils.hpp"

#include <vector>

namespace Vantrel::Bridge {

using Shared::TStylesUtils;

TCallAnswer ThemesGetTheme(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success(TStylesUtils::GetActiveTheme());
}

TCallAnswer ThemesGetThemes(TBridgeContext&, const TCallMessage&) {
    std::vector<std::string> themes;
    TStylesUtils::GetAvailables(themes, true);
    return TCallAnswer::Success(themes);
}

TCallAnswer ThemesSetTheme(TBridgeContext&, const TCallMessage& call) {
    const std::string name = GetArgString(call.Data, "name", "");
    // The answer rests on which theme is active afterwards, not on the attempt itself: asking for
    // the theme already in use also gives true.
    TStylesUtils::TrySetStyle(name, false);
    return TCallAnswer::Success(TStylesUtils::GetActiveTheme() == name);
}

} // namespace Vantrel::Bridge
