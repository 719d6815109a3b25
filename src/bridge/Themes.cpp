#include "bridge/Themes.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "shared/StylesUtils.hpp"

#include <vector>

namespace Vantrel::Bridge {

using Shared::TStylesUtils;

void ThemesGetTheme(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Quoted(TStylesUtils::GetActiveTheme()));
}

void ThemesGetThemes(TBridgeContext& context, const TCallMessage& call) {
    std::vector<std::string> themes;
    TStylesUtils::GetAvailables(themes, true);
    context.SendSuccess(call.Uuid, Result::Array(themes));
}

void ThemesSetTheme(TBridgeContext& context, const TCallMessage& call) {
    const std::string name = GetArgString(call.Data, "name", "");
    TStylesUtils::TrySetStyle(name, false);
    context.SendSuccess(call.Uuid, Result::Literal(TStylesUtils::GetActiveTheme() == name));
}

} // namespace Vantrel::Bridge
