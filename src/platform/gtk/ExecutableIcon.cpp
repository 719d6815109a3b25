/*
 * Reports no icon and an empty link target for whatever path is given.
 */
#include "platform/ExecutableIcon.hpp"

namespace Vantrel::Platform {

std::optional<RgbaImage> FirstIconOfFile(const std::string&) {
    return std::nullopt;
}

std::string ShellLinkTarget(const std::string&) {
    return {};
}

} // namespace Vantrel::Platform
