#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

// vtl.themes: the visual theme of the runtime's native windows.
namespace Vantrel::Bridge {

TCallAnswer ThemesGetTheme(TBridgeContext& context, const TCallMessage& call);
TCallAnswer ThemesGetThemes(TBridgeContext& context, const TCallMessage& call);
// True when a theme of exactly that name (letter case counts) is active
// afterwards.
TCallAnswer ThemesSetTheme(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
