#pragma once

#include "platform/Registry.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

// The target's real registry for the handler tests: HKEY_CURRENT_USER on
// Windows, a hive in a temporary folder on Linux. Values of the kinds pages
// cannot write are planted beside what the page writes.
namespace Vantrel::Bridge::Testing {

std::unique_ptr<Platform::Registry> OpenTestRegistry();
void PlantExpandableString(std::string_view key, std::string_view name, std::string_view text);
void PlantNumber(std::string_view key, std::string_view name, std::uint32_t number);

} // namespace Vantrel::Bridge::Testing
