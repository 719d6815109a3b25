/*
 * Splits an icon file into its images by checking the header, then the whole directory, and then
 * the data range of each entry.
 */
#include "archive/IconFile.hpp"

#include "archive/ByteReader.hpp"
#include "archive/PeResources.hpp"

#include <algorithm>

namespace Vantrel::Archive {

namespace {

constexpr std::uint64_t HeaderSize = 6;
constexpr std::uint64_t EntrySize = 16;

} // namespace

IconFile ParseIconFile(std::span<const std::byte> bytes) {
    const ByteReader file(bytes);
    const auto invalid = [] { return EPeResourceError("Icon file is invalid"); };
    if (file.Size() < HeaderSize || (file.U8(0) == 'M' && file.U8(1) == 'Z')) {
        throw invalid();
    }
    IconFile icon{file.U16(0), file.U16(2), {}};
    // Two images need 6 + 2 * 16 = 38 bytes here, so the entry reads in the loop stay inside the
    // file.
    const std::uint16_t count = file.U16(4);
    // An icon without images would leave the executable with an empty group.
    if (count == 0 || !file.Contains(HeaderSize, EntrySize * count)) {
        throw invalid();
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = HeaderSize + i * EntrySize;
        const std::uint32_t size = file.U32(entry + 8);
        const std::uint32_t offset = file.U32(entry + 12);
        if (!file.Contains(offset, size)) {
            throw invalid();
        }
        IconFileImage image{{}, file.Bytes(offset, size)};
        // Copies the first 12 of the entry's 16 bytes. The last four are the file offset, which is
        // already used up by `data`.
        const auto head = file.Bytes(entry, image.entry.size());
        std::copy(head.begin(), head.end(), image.entry.begin());
        icon.images.push_back(image);
    }
    return icon;
}

} // namespace Vantrel::Archive
