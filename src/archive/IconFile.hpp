#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Vantrel::Archive {

// Icon files larger than this are refused before they are read.
constexpr std::uint64_t MaxIconFileSize = 1048576;

struct IconFileImage {
    // The directory entry without its offset: width, height, colour count,
    // reserved, planes, bits per pixel and image size, as an icon group
    // resource repeats them.
    std::array<std::byte, 12> entry;
    std::span<const std::byte> data;
};

struct IconFile {
    std::uint16_t reserved = 0;
    std::uint16_t type = 0;
    std::vector<IconFileImage> images;
};

// Reads a Windows icon file; the images point into `bytes`. Throws
// EPeResourceError("Icon file is invalid") when the header or a directory
// entry does not fit the bytes, when they are an executable (they start with
// "MZ"), or when the file holds no image at all.
IconFile ParseIconFile(std::span<const std::byte> bytes);

} // namespace Vantrel::Archive
