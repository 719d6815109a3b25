/*
 * Reads the running program's path from the /proc link, or returns an empty string on failure.
 */
#include "platform/ExecutablePath.hpp"

#include <unistd.h>

#include <vector>

namespace Vantrel::Platform {

std::string CurrentExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        // readlink cuts silently, so a completely filled buffer counts as too small.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace Vantrel::Platform
