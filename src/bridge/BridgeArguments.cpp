/*
 * Reads named members of a call's JSON data as text, booleans or paths. The readers look a member
 * up through FindMember, then convert it: text goes through JsonScalarText, and words or numbers
 * given as text for a boolean go through TextToBoolean. Values that cannot be converted raise
 * EArgumentError naming the argument, except in TryGetArgString, which turns that error into
 * false.
 */
#include "bridge/BridgeArguments.hpp"

#include "shared/DecimalNumbers.hpp"
#include "shared/Paths.hpp"
#include "shared/Unicode.hpp"

namespace Vantrel::Bridge {

namespace {

// Data that is not an object counts as having no members, so callers fall back to their defaults.
// The pointer refers into data and is valid only while data stays unchanged.
const nlohmann::json* FindMember(const nlohmann::json& data, std::string_view name) {
    if (!data.is_object()) {
        return nullptr;
    }
    const auto found = data.find(std::string(name));
    return found == data.end() ? nullptr : &*found;
}

} // namespace

std::string JsonScalarText(const nlohmann::json& value, std::string_view name) {
    if (value.is_null()) {
        return {};
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean()) {
        // The JSON form is used as it stands, so true gives "true" and 12 gives "12".
        return value.dump();
    }
    throw EArgumentError("Argument '" + std::string(name) + "' must be text, not " +
                         (value.is_array() ? "an array" : "an object"));
}

std::string GetArgString(const nlohmann::json& data, std::string_view name,
                         std::string_view defaultValue) {
    const nlohmann::json* member = FindMember(data, name);
    if (member == nullptr || member->is_null()) {
        return std::string(defaultValue);
    }
    return JsonScalarText(*member, name);
}

bool GetArgBoolean(const nlohmann::json& data, std::string_view name, bool defaultValue) {
    const nlohmann::json* member = FindMember(data, name);
    if (member == nullptr || member->is_null()) {
        return defaultValue;
    }
    if (member->is_boolean()) {
        return member->get<bool>();
    }
    if (member->is_number()) {
        return member->get<double>() != 0.0;
    }
    if (member->is_string()) {
        return TextToBoolean(member->get<std::string>(), name);
    }
    throw EArgumentError("Argument '" + std::string(name) + "' is not a boolean");
}

bool TextToBoolean(std::string_view text, std::string_view name) {
    if (Shared::Unicode::AsciiEqualIgnoringCase(text, "true")) {
        return true;
    }
    if (Shared::Unicode::AsciiEqualIgnoringCase(text, "false")) {
        return false;
    }
    // Numbers inside text follow the same rule as JSON numbers: "0" is false and "2" is true.
    if (const std::optional<double> number = Shared::ParseDecimalNumber(text)) {
        return *number != 0.0;
    }
    throw EArgumentError("Argument '" + std::string(name) + "' is not a boolean");
}

bool TryGetArgString(const nlohmann::json& data, std::string_view name, std::string& value) {
    value.clear();
    const nlohmann::json* member = FindMember(data, name);
    // Only an absent member fails here. A null one goes on to JsonScalarText and succeeds with
    // empty text, unlike in GetArgString, where null selects the default.
    if (member == nullptr) {
        return false;
    }
    try {
        value = JsonScalarText(*member, name);
        return true;
    } catch (const EArgumentError&) {
        return false;
    }
}

std::string GetArgAppPath(const nlohmann::json& data, std::string_view name,
                          std::string_view appDirPath) {
    // With an empty default, an absent, null or empty member all end in the same error below.
    const std::string path = GetArgString(data, name, "");
    if (path.empty()) {
        throw EArgumentError("Missing " + std::string(name));
    }
    return Shared::Paths::ResolveAppPath(path, appDirPath);
}

} // namespace Vantrel::Bridge
