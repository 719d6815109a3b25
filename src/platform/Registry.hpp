#pragma once

#include "platform/SystemResult.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Platform {

enum class RegistryValueType { String, ExpandableString, Other };

struct RegistryValue {
    RegistryValueType Type = RegistryValueType::String;
    // The text of a string value as stored (not expanded), cut at its first
    // NUL; empty for other types.
    std::string Text;
};

// The current user's registry hive (HKEY_CURRENT_USER on Windows, a per-user
// database on Linux). Keys are paths of names separated by "\", relative to
// the hive's root; a leading "\" means the same. Names compare without
// regard to the case of A to Z. Every call opens what it needs and closes it
// before it returns.
class Registry {
  public:
    static std::unique_ptr<Registry> Create();
    virtual ~Registry() = default;

    virtual bool KeyExists(std::string_view key) = 0;
    // Creates the key and every missing key above it, then writes a string
    // value. Fails when the key can be neither opened nor created, or the
    // write is refused.
    virtual Result<void> WriteString(std::string_view key, std::string_view name,
                                     std::string_view value) = 0;
    // nullopt when the key cannot be opened; a value that does not exist
    // reads as an empty string.
    virtual std::optional<RegistryValue> ReadValue(std::string_view key, std::string_view name) = 0;
    virtual bool ValueExists(std::string_view key, std::string_view name) = 0;
    virtual bool DeleteValue(std::string_view key, std::string_view name) = 0;
    // The key with everything below it; false when it does not exist.
    virtual bool DeleteKey(std::string_view key) = 0;
};

} // namespace Vantrel::Platform
