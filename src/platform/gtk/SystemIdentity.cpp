#include "platform/SystemIdentity.hpp"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Vantrel::Platform {

std::string ComputerNetworkName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

std::optional<std::string> ProcessUserName() {
    // The account database, not $USER: the environment is the caller's to
    // change, as it is not on Windows.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry = {};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_name == nullptr) {
        return std::nullopt;
    }
    return std::string(found->pw_name);
}

} // namespace Vantrel::Platform
