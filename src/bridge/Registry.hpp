#pragma once

#include "bridge/BridgeContext.hpp"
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

void RegistryWriteValue(TBridgeContext& context, const TCallMessage& call);
void RegistryReadValue(TBridgeContext& context, const TCallMessage& call);
void RegistryValueExist(TBridgeContext& context, const TCallMessage& call);
void RegistryDeleteValue(TBridgeContext& context, const TCallMessage& call);
void RegistryKeyExist(TBridgeContext& context, const TCallMessage& call);
void RegistryDeleteKey(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
