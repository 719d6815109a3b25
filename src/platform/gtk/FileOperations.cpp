#include "platform/FileOperations.hpp"

#include "platform/UniqueHandle.hpp"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace Vantrel::Platform {

namespace {
void CloseDescriptor(int descriptor) {
    close(descriptor);
}
using FileDescriptor = UniqueHandle<int, CloseDescriptor, -1>;
} // namespace

bool DeleteFolderTree(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        return false;
    }
    std::filesystem::remove_all(path, error);
    return !error;
}

Result<void> WriteWholeFile(const std::string& path, std::string_view bytes) {
    FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file) {
        return LastSystemError();
    }
    while (!bytes.empty()) {
        const ssize_t written = write(file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return LastSystemError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // A full disk may show only when the data is flushed at close.
    if (close(file.release()) != 0) {
        return LastSystemError();
    }
    return {};
}

bool IsValidPathName(const std::string& path) {
    // Any byte but NUL can name a file; only the length of each name and of
    // the whole path is limited.
    if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end - start > NAME_MAX) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace Vantrel::Platform
