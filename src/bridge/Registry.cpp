/*
 * Turns page calls into registry operations: a handler reads the key, and where needed the value's
 * name, from the call's data, then wraps the service's result with TCallAnswer::FromResult. A
 * missing key or name leaves as an EArgumentError before any registry operation starts. Reading
 * goes through ReadRegistryString, which reduces the typed value to plain text.
 */
#include "bridge/Registry.hpp"

#include "bridge/BridgeArguments.hpp"

namespace Vantrel::Bridge {

namespace {

Platform::Registry& RegistryOf(TBridgeContext& context) {
    return *context.Services.Registry;
}

// The key; raises the argument error when it is missing.
std::string ReadKey(const TCallMessage& call) {
    std::string key = GetArgString(call.Data, "key", "");
    if (key.empty()) {
        throw EArgumentError(std::string(MissingRegistryKey));
    }
    return key;
}

struct TValueAddress {
    std::string Key;
    std::string Name;
};

// The key, then the value's name; the key is checked first.
TValueAddress ReadValueAddress(const TCallMessage& call) {
    // With both key and name missing, the error names the key, because ReadKey throws before the
    // name is looked at.
    std::string key = ReadKey(call);
    std::string name = GetArgString(call.Data, "name", "");
    if (name.empty()) {
        throw EArgumentError(std::string(MissingValueName));
    }
    return TValueAddress{std::move(key), std::move(name)};
}

} // namespace

Platform::Result<std::string> ReadRegistryString(Platform::Registry& registry, std::string_view key,
                                                 std::string_view name) {
    const auto value = registry.ReadValue(key, name);
    // Two layers are tested in turn: the result tells whether the read worked, the optional inside
    // it whether there is a value. The error is rebuilt from its message because the two functions
    // return different result types.
    if (!value) {
        return Platform::SystemError{value.ErrorMessage()};
    }
    // A missing value is a success with empty text, so it looks the same as a stored empty string;
    // RegistryValueExist is the call that asks about existence itself.
    if (!value.Value()) {
        return std::string();
    }
    // The error quotes the name: for a value called Port it reads "Invalid data type for 'Port'".
    if (value.Value()->Type == Platform::RegistryValueType::Other) {
        return Platform::SystemError{"Invalid data type for '" + std::string(name) + "'"};
    }
    return value.Value()->Text;
}

TCallAnswer RegistryWriteValue(TBridgeContext& context, const TCallMessage& call) {
    const TValueAddress address = ReadValueAddress(call);
    // Unlike the key and name, an empty value is accepted and written as an empty string.
    const std::string value = GetArgString(call.Data, "value", "");
    return TCallAnswer::FromResult(
        RegistryOf(context).WriteString(address.Key, address.Name, value));
}

TCallAnswer RegistryReadValue(TBridgeContext& context, const TCallMessage& call) {
    const TValueAddress address = ReadValueAddress(call);
    return TCallAnswer::FromResult(
        ReadRegistryString(RegistryOf(context), address.Key, address.Name));
}

TCallAnswer RegistryValueExist(TBridgeContext& context, const TCallMessage& call) {
    const TValueAddress address = ReadValueAddress(call);
    return TCallAnswer::FromResult(RegistryOf(context).ValueExists(address.Key, address.Name));
}

TCallAnswer RegistryDeleteValue(TBridgeContext& context, const TCallMessage& call) {
    const TValueAddress address = ReadValueAddress(call);
    return TCallAnswer::FromResult(RegistryOf(context).DeleteValue(address.Key, address.Name));
}

TCallAnswer RegistryKeyExist(TBridgeContext& context, const TCallMessage& call) {
    return TCallAnswer::FromResult(RegistryOf(context).KeyExists(ReadKey(call)));
}

TCallAnswer RegistryDeleteKey(TBridgeContext& context, const TCallMessage& call) {
    return TCallAnswer::FromResult(RegistryOf(context).DeleteKey(ReadKey(call)));
}

} // namespace Vantrel::Bridge
