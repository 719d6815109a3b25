#include "platform/Environment.hpp"

#include <cstdlib>
#include <cstring>

extern char** environ;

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

std::optional<std::string> TakeEnvironmentVariable(const std::string& name) {
    std::optional<std::string> value;
    // unsetenv only drops the entry from the list: an entry inherited at
    // start still lies in the memory /proc/PID/environ reads, so its value
    // is overwritten there first.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, name.c_str(), name.size()) == 0 && (*entry)[name.size()] == '=') {
            char* text = *entry + name.size() + 1;
            value.emplace(text);
            std::memset(text, 'x', std::strlen(text));
            break;
        }
    }
    unsetenv(name.c_str());
    return value;
}

} // namespace Vantrel::Platform
