#pragma once

#include <optional>
#include <string>

// The process environment, which child processes (the browser's among them)
// inherit. Names and values are UTF-8.
namespace Vantrel::Platform {

std::optional<std::string> ReadEnvironmentVariable(const std::string& name);
bool WriteEnvironmentVariable(const std::string& name, const std::string& value);
bool RemoveEnvironmentVariable(const std::string& name);

// Reads the variable and removes it, so that no process started later
// inherits it. On Linux the value is also blanked where the kernel keeps
// showing the environment the process was started with.
std::optional<std::string> TakeEnvironmentVariable(const std::string& name);

} // namespace Vantrel::Platform
