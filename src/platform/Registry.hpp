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
//
// A key that cannot be opened is an answer (false, nullopt), not an error;
// errors are what the system refused or could not do (a write refused, a
// damaged Linux hive), with its message.
class Registry {
  public:
    static std::unique_ptr<Registry> Create();
    virtual ~Registry() = default;

    // Opened for reading only, so a key the user may read but not change
    // exists too.
    virtual Result<bool> KeyExists(std::string_view key) = 0;
    // Creates the key and every missing key above it, then writes a string
    // value; false when the key can be neither opened nor created.
    virtual Result<bool> WriteString(std::string_view key, std::string_view name,
                                     std::string_view value) = 0;
    // nullopt when the key cannot be opened; a value that does not exist
    // reads as an empty string.
    virtual Result<std::optional<RegistryValue>> ReadValue(std::string_view key,
                                                           std::string_view name) = 0;
    // A value of any type.
    virtual Result<bool> ValueExists(std::string_view key, std::string_view name) = 0;
    virtual Result<bool> DeleteValue(std::string_view key, std::string_view name) = 0;
    // The key with everything below it; false when it does not exist. The
    // hive's root is never deleted.
    virtual Result<bool> DeleteKey(std::string_view key) = 0;
};

} // namespace Vantrel::Platform
