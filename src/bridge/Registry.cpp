#include "bridge/Registry.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"

#include <optional>
#include <stdexcept>

namespace Vantrel::Bridge {

namespace {

Platform::Registry& RegistryOf(TBridgeContext& context) {
    if (!context.Services.Registry) {
        throw std::runtime_error("The registry is not available");
    }
    return *context.Services.Registry;
}

// The key, or nullopt once the call has been rejected for its absence.
std::optional<std::string> ReadKey(TBridgeContext& context, const TCallMessage& call) {
    std::string key = GetArgString(call.Data, "key", "");
    if (key.empty()) {
        context.SendFailure(call.Uuid, Result::Escaped(MissingRegistryKey));
        return std::nullopt;
    }
    return key;
}

struct TValueAddress {
    std::string Key;
    std::string Name;
};

// The key, then the value's name; the key is checked first.
std::optional<TValueAddress> ReadValueAddress(TBridgeContext& context, const TCallMessage& call) {
    std::optional<std::string> key = ReadKey(context, call);
    if (!key) {
        return std::nullopt;
    }
    std::string name = GetArgString(call.Data, "name", "");
    if (name.empty()) {
        context.SendFailure(call.Uuid, Result::Escaped(MissingValueName));
        return std::nullopt;
    }
    return TValueAddress{std::move(*key), std::move(name)};
}

void AnswerFlag(TBridgeContext& context, const TCallMessage& call,
                const Platform::Result<bool>& flag) {
    if (flag) {
        context.SendSuccess(call.Uuid, Result::Literal(flag.Value()));
    } else {
        context.SendFailure(call.Uuid, Result::Escaped(flag.ErrorMessage()));
    }
}

} // namespace

Platform::Result<std::string> ReadRegistryString(Platform::Registry& registry, std::string_view key,
                                                 std::string_view name) {
    const auto value = registry.ReadValue(key, name);
    if (!value) {
        return Platform::SystemError{value.ErrorMessage()};
    }
    if (!value.Value()) {
        return std::string();
    }
    if (value.Value()->Type == Platform::RegistryValueType::Other) {
        return Platform::SystemError{"Invalid data type for '" + std::string(name) + "'"};
    }
    return value.Value()->Text;
}

void RegistryWriteValue(TBridgeContext& context, const TCallMessage& call) {
    const std::optional<TValueAddress> address = ReadValueAddress(context, call);
    if (!address) {
        return;
    }
    const std::string value = GetArgString(call.Data, "value", "");
    AnswerFlag(context, call, RegistryOf(context).WriteString(address->Key, address->Name, value));
}

void RegistryReadValue(TBridgeContext& context, const TCallMessage& call) {
    const std::optional<TValueAddress> address = ReadValueAddress(context, call);
    if (!address) {
        return;
    }
    const auto text = ReadRegistryString(RegistryOf(context), address->Key, address->Name);
    if (text) {
        context.SendSuccess(call.Uuid, Result::Escaped(text.Value()));
    } else {
        context.SendFailure(call.Uuid, Result::Escaped(text.ErrorMessage()));
    }
}

void RegistryValueExist(TBridgeContext& context, const TCallMessage& call) {
    if (const auto address = ReadValueAddress(context, call)) {
        AnswerFlag(context, call, RegistryOf(context).ValueExists(address->Key, address->Name));
    }
}

void RegistryDeleteValue(TBridgeContext& context, const TCallMessage& call) {
    if (const auto address = ReadValueAddress(context, call)) {
        AnswerFlag(context, call, RegistryOf(context).DeleteValue(address->Key, address->Name));
    }
}

void RegistryKeyExist(TBridgeContext& context, const TCallMessage& call) {
    if (const auto key = ReadKey(context, call)) {
        AnswerFlag(context, call, RegistryOf(context).KeyExists(*key));
    }
}

void RegistryDeleteKey(TBridgeContext& context, const TCallMessage& call) {
    if (const auto key = ReadKey(context, call)) {
        AnswerFlag(context, call, RegistryOf(context).DeleteKey(*key));
    }
}

} // namespace Vantrel::Bridge
