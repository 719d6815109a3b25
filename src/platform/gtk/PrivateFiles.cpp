#include "platform/PrivateFiles.hpp"

#include <sys/stat.h>

#include <optional>

namespace Vantrel::Platform {

namespace {

constexpr mode_t PrivateMask = 077;

// The user's mask, once the process has made its own private.
std::optional<mode_t> userMask;
int openScopes = 0;

} // namespace

void KeepCreatedFilesPrivate() {
    if (!userMask) {
        userMask = umask(PrivateMask);
    }
}

UserFileModes::UserFileModes() {
    if (userMask && openScopes++ == 0) {
        umask(*userMask);
    }
}

UserFileModes::~UserFileModes() {
    if (userMask && --openScopes == 0) {
        umask(PrivateMask);
    }
}

} // namespace Vantrel::Platform
