#include "platform/FileOperations.hpp"

#include <filesystem>
#include <system_error>

namespace Vantrel::Platform {

bool DeleteFolderTree(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        return false;
    }
    std::filesystem::remove_all(path, error);
    return !error;
}

} // namespace Vantrel::Platform
