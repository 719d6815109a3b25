#include "platform/Environment.hpp"

#include <cstdlib>

namespace Vantrel::Platform {

std::optional<std::string> ReadEnvironmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

bool WriteEnvironmentVariable(const std::string& name, const std::string& value) {
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool RemoveEnvironmentVariable(const std::string& name) {
    return unsetenv(name.c_str()) == 0;
}

} // namespace Vantrel::Platform
