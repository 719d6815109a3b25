#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"
#include "platform/FileDialogs.hpp"

#include <string_view>
#include <vector>

// vtl.dialogs: the system's open, save and folder dialogs.
namespace Vantrel::Bridge {

// "Text files|*.txt;All files|*.*": entries split at ";", each a name and a
// mask split at "|"; a piece that is not exactly two parts is left out.
std::vector<Platform::FileType> ParseFileTypes(std::string_view text);

// Each shows its dialog modally over the main window; a cancelled dialog
// answers the empty string.
TCallAnswer DialogsOpenFile(TBridgeContext& context, const TCallMessage& call);
TCallAnswer DialogsSaveFile(TBridgeContext& context, const TCallMessage& call);
TCallAnswer DialogsSelFolder(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
