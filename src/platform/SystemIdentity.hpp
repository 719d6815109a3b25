#pragma once

#include <optional>
#include <string>

namespace Vantrel::Platform {

// The computer's name on the network (the NetBIOS name on Windows, the host
// name on Linux), or "" when the system cannot tell.
std::string ComputerNetworkName();

// The name the user running this process logs on with, or nullopt when the
// system cannot tell.
std::optional<std::string> ProcessUserName();

} // namespace Vantrel::Platform
