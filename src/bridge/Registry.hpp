#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"
#include "platform/Registry.hpp"

#include <string>
#include <string_view>

// vtl.registry: string values and keys of the current user's hive.
namespace Vantrel::Bridge {

inline constexpr std::string_view MissingRegistryKey = "Missing registry key.";
inline constexpr std::string_view MissingValueName = "Missing value name.";

// The text of a string value, unexpanded; "" for a key that cannot be opened
// or a value that is missing. A value that is not a string is an error.
Platform::Result<std::string> ReadRegistryString(Platform::Registry& registry, std::string_view key,
                                                 std::string_view name);

TCallAnswer RegistryWriteValue(TBridgeContext& context, const TCallMessage& call);
TCallAnswer RegistryReadValue(TBridgeContext& context, const TCallMessage& call);
TCallAnswer RegistryValueExist(TBridgeContext& context, const TCallMessage& call);
TCallAnswer RegistryDeleteValue(TBridgeContext& context, const TCallMessage& call);
TCallAnswer RegistryKeyExist(TBridgeContext& context, const TCallMessage& call);
TCallAnswer RegistryDeleteKey(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
