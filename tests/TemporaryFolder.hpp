#pragma once

#include "platform/Utf8Path.hpp"

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace Vantrel::Testing {

// A folder no one else uses, for one test, removed with all it holds when
// the object goes. Test processes run side by side, so the name is random
// and a folder that already exists is never taken.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        static std::atomic<unsigned> made = 0;
        std::random_device random;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path();
        do {
            path_ = temporary / ("vtl-test-" + std::to_string(random()) + "-" +
                                 std::to_string(random()) + "-" + std::to_string(++made));
        } while (!std::filesystem::create_directory(path_));
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }
    // `relative` is UTF-8, as paths are in our code.
    std::filesystem::path operator/(std::string_view relative) const {
        return path_ / Platform::PathFromUtf8(relative);
    }
    // UTF-8 with the trailing delimiter, as the runtime keeps a folder
    // (AppDirPath).
    std::string FolderText() const { return Platform::Utf8FromPath(path_ / ""); }

  private:
    std::filesystem::path path_;
};

} // namespace Vantrel::Testing
