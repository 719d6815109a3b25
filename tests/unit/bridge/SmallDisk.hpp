#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

// A file system of its own for a test, small enough to fill: how a full or
// read-only disk is met without touching the machine's own.
namespace Vantrel::Bridge::Testing {

class SmallDisk {
  public:
    // Mounts a file system of `bytes` in a new folder; empty (with the
    // reason in `Unavailable()`) where this machine lets no test mount.
    explicit SmallDisk(std::size_t bytes);
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk();

    explicit operator bool() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Unavailable() const { return unavailable_; }

    // From now on nothing on it can be changed.
    bool MakeReadOnly();

  private:
    std::filesystem::path path_;
    std::string unavailable_;
};

} // namespace Vantrel::Bridge::Testing
