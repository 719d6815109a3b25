/*
 * Maps a whole file read-only and offers its bytes as a span. Open reports failure through
 * lastError_ in the object it returns, and the view is owned by that object, so the span is valid
 * only as long as the mapping lives.
 */
#include "platform/MappedFile.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <cstdint>

namespace Vantrel::Platform {

namespace {

using Win32::FileView;
using Win32::KernelHandle;

std::string DescribeFailure(const char* what, const std::string& path) {
    // Reads the thread's last error, so it has to be called straight after the call that failed.
    return std::string(what) + " " + path + " (error " + std::to_string(GetLastError()) + ")";
}

} // namespace

struct MappedFile::Mapping {
    FileView view;
};

MappedFile MappedFile::Open(const std::string& path) {
    MappedFile result;
    HANDLE opened =
        CreateFileW(Win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null.
    KernelHandle file(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
    if (!file) {
        result.lastError_ = DescribeFailure("cannot open", path);
        return result;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        result.lastError_ = DescribeFailure("cannot read the size of", path);
        return result;
    }
    // Matters in a 32-bit process, where a size of 4 GiB or more would be cut off by the cast
    // below.
    if (static_cast<std::uint64_t>(size.QuadPart) > SIZE_MAX) {
        result.lastError_ = "cannot map " + path + ": larger than the address space";
        return result;
    }
    auto mapping = std::make_unique<Mapping>();
    // Windows refuses to map an empty file, so one succeeds here with a null view and an empty
    // span.
    if (size.QuadPart > 0) {
        KernelHandle section(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!section) {
            result.lastError_ = DescribeFailure("cannot map", path);
            return result;
        }
        // The view keeps the file mapping alive on its own.
        mapping->view.reset(MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 0));
        if (!mapping->view) {
            result.lastError_ = DescribeFailure("cannot map a view of", path);
            return result;
        }
    }
    result.bytes_ = {static_cast<const std::byte*>(mapping->view.get()),
                     static_cast<std::size_t>(size.QuadPart)};
    // Moving the owner does not move the view, so bytes_ stays valid, also when the MappedFile
    // itself is moved.
    result.mapping_ = std::move(mapping);
    return result;
}

void MappedFile::ReleasePages(std::span<const std::byte> part) const {
    static const std::uintptr_t pageSize = [] {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        return static_cast<std::uintptr_t>(system.dwPageSize);
    }();
    const TReleasedPages pages = ReleasedPagesOf(part, pageSize);
    // Unlocking pages that are not locked takes them out of the process's
    // working set; the view keeps them readable.
    if (pages.end > pages.first) {
        VirtualUnlock(reinterpret_cast<void*>(pages.first), pages.end - pages.first);
    }
}

MappedFile::MappedFile() = default;
MappedFile::MappedFile(MappedFile&&) noexcept = default;
MappedFile& MappedFile::operator=(MappedFile&&) noexcept = default;
MappedFile::~MappedFile() = default;

} // namespace Vantrel::Platform
