#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace Vantrel::Archive {

enum class ImageFormat { Pe32, Pe32Plus, Elf32, Elf64 };

struct ImageLayout {
    ImageFormat format;
    // The first byte after the executable as linked; anything from here to
    // the end of the file was appended.
    std::uint64_t end;
};

// Reads the headers of a PE32, PE32+, ELF32 or ELF64 file. The end of a PE
// image is the largest section end, or the end of the COFF symbol table and
// its string table, or of the certificate table, when the file has one. The
// end of an ELF image is the largest end of its header tables, sections and
// segments. Empty when the bytes are not such a file or its headers are
// damaged.
std::optional<ImageLayout> ReadImageLayout(std::span<const std::byte> file);

} // namespace Vantrel::Archive
