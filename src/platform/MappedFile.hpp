#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Vantrel::Platform {

// A whole file mapped read-only into memory, unmapped when the object goes.
// Pages are read on first touch, so opening costs the same for any size.
class MappedFile {
  public:
    // Maps the file at `path` (UTF-8). Empty when it cannot be mapped;
    // `LastError()` then says why. An empty file maps to an empty span.
    static MappedFile Open(const std::string& path);

    MappedFile();
    MappedFile(MappedFile&&) noexcept;
    MappedFile& operator=(MappedFile&&) noexcept;
    ~MappedFile();

    explicit operator bool() const { return mapping_ != nullptr; }

    std::span<const std::byte> Bytes() const { return bytes_; }

    // Gives the memory of the pages holding `part` (of Bytes()) back to the
    // system, but for the one its end lies inside: they are read from the
    // file again when next touched. For a large part read once, front to
    // back, which would otherwise stay resident.
    void ReleasePages(std::span<const std::byte> part) const;

    const std::string& LastError() const { return lastError_; }

  private:
    struct Mapping;
    std::unique_ptr<Mapping> mapping_;
    std::span<const std::byte> bytes_;
    std::string lastError_;
};

// The page-aligned addresses [first, end) that ReleasePages gives back for
// `part`: from the page holding its start to the one holding its end.
struct TReleasedPages {
    std::uintptr_t first = 0;
    std::uintptr_t end = 0;
};
inline TReleasedPages ReleasedPagesOf(std::span<const std::byte> part, std::uintptr_t pageSize) {
    const auto begin = reinterpret_cast<std::uintptr_t>(part.data());
    return {begin / pageSize * pageSize, (begin + part.size()) / pageSize * pageSize};
}

} // namespace Vantrel::Platform
