/*
 * Mounts a tmpfs of the given size on a freshly named folder, giving a test a file system of its
 * own. The constructor sets either path_ or unavailable_, and the destructor unmounts only when
 * path_ is set.
 */
#include "SmallDisk.hpp"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace Vantrel::Bridge::Testing {

SmallDisk::SmallDisk(std::size_t bytes) {
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vtl-small-disk-" + std::to_string(random()) + std::to_string(random()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        unavailable_ = error.message();
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        unavailable_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        // The mount's error text is saved first, since this call may change errno.
        std::filesystem::remove(folder, error);
        return;
    }
    path_ = folder;
}

SmallDisk::~SmallDisk() {
    if (!path_.empty()) {
        // MNT_DETACH takes the mount away even while a file on it is still open.
        umount2(path_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool SmallDisk::MakeReadOnly() {
    // A remount replaces the mount's flags, so nosuid and nodev are given again.
    return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                 nullptr) == 0;
}

} // namespace Vantrel::Bridge::Testing
