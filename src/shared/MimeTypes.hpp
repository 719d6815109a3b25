#pragma once

#include "platform/MimeRegistry.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel::Shared {

// Extension-to-type table: our built-in list, right for today's web, with the
// operating system's registered types laid over it.
class TMimeTable {
  public:
    explicit TMimeTable(const std::vector<Platform::MimeTypeEntry>& registered);

    // The type for a lookup key as made by `ExtensionKey`, or "" when unknown.
    std::string Lookup(std::string_view key) const;

    // The lower-cased text from the last "." to the end, provided no "\" or
    // ":" follows the dot; "" otherwise. A "/" does not end the extension.
    static std::string ExtensionKey(std::string_view fileName);

    static const std::vector<Platform::MimeTypeEntry>& BuiltInTypes();

  private:
    std::unordered_map<std::string, std::string> types_;
};

} // namespace Vantrel::Shared
