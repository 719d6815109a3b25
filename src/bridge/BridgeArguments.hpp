#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

// Reading the members of a call's `data` object. Numbers and booleans given
// where text is expected are read as their JSON text; objects and arrays are
// a conversion error.
namespace Vantrel::Bridge {

class EArgumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Absent or null: the default.
std::string GetArgString(const nlohmann::json& data, std::string_view name,
                         std::string_view defaultValue);
// Absent or null: the default. Numbers (0 false) and the words true/false in
// any case convert; anything else raises EArgumentError.
bool GetArgBoolean(const nlohmann::json& data, std::string_view name, bool defaultValue);
// The same conversion for a text already read; `name` goes into the error.
bool TextToBoolean(std::string_view text, std::string_view name);
// False when absent or not convertible (`value` then empty); never raises.
bool TryGetArgString(const nlohmann::json& data, std::string_view name, std::string& value);

// The path the member `name` gives, resolved against the application's
// folder (Paths::ResolveAppPath). Absent or empty raises EArgumentError
// "Missing <name>".
std::string GetArgAppPath(const nlohmann::json& data, std::string_view name,
                          std::string_view appDirPath);

// The text of a JSON scalar as GetArgString reads it; null gives "".
std::string JsonScalarText(const nlohmann::json& value, std::string_view name);

} // namespace Vantrel::Bridge
