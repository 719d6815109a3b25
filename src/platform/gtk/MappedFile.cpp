/*
 * Maps a regular file read-only into memory and exposes it as a span of bytes. Open reports
 * failure through lastError_ in the returned object, not by throwing. The span points into the
 * Mapping that the object owns, so it must not be used after that is gone.
 */
#include "platform/MappedFile.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Vantrel::Platform {

struct MappedFile::Mapping {
    void* address = nullptr;
    std::size_t size = 0;
    ~Mapping() {
        if (address != nullptr) {
            munmap(address, size);
        }
    }
};

MappedFile MappedFile::Open(const std::string& path) {
    MappedFile result;
    const Gtk::FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        result.lastError_ = "cannot open " + path + ": " + std::strerror(errno);
        return result;
    }
    struct stat status {};
    // Only a regular file has a size in st_size that can serve as the mapping's length.
    if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        result.lastError_ = "cannot map " + path + ": not a regular file";
        return result;
    }
    auto mapping = std::make_unique<Mapping>();
    // mmap rejects a length of zero, so an empty file succeeds with a null address and an empty
    // span.
    if (status.st_size > 0) {
        mapping->size = static_cast<std::size_t>(status.st_size);
        // The mapping stays valid once the descriptor is closed.
        void* address = mmap(nullptr, mapping->size, PROT_READ, MAP_PRIVATE, file.get(), 0);
        // mmap signals failure with MAP_FAILED, not null, so address is set only after this test
        // and the destructor never unmaps a failed mapping.
        if (address == MAP_FAILED) {
            result.lastError_ = "cannot map " + path + ": " + std::strerror(errno);
            return result;
        }
        mapping->address = address;
    }
    result.bytes_ = {static_cast<const std::byte*>(mapping->address), mapping->size};
    result.mapping_ = std::move(mapping);
    return result;
}

void MappedFile::ReleasePages(std::span<const std::byte> part) const {
    static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const TReleasedPages pages = ReleasedPagesOf(part, pageSize);
    // Tested before the subtraction below, which is unsigned and would wrap.
    if (pages.end <= pages.first) {
        return;
    }
    // The mapping is private and never written: its pages come back from
    // the file unchanged.
    madvise(reinterpret_cast<void*>(pages.first), pages.end - pages.first, MADV_DONTNEED);
}

// Defaulted here because Mapping, which these members may have to destroy, is complete only in
// this file.
MappedFile::MappedFile() = default;
MappedFile::MappedFile(MappedFile&&) noexcept = default;
MappedFile& MappedFile::operator=(MappedFile&&) noexcept = default;
MappedFile::~MappedFile() = default;

} // namespace Vantrel::Platform
