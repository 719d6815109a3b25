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
    // appendedEnd was appended.
    std::uint64_t end;
    // Where the appended bytes stop: the end of the file, or the start of a
    // certificate table that code signing put after them.
    std::uint64_t appendedEnd;
};

// Reads the headers of a PE32, PE32+, ELF32 or ELF64 file. The end of a PE
// image is the largest section end, or the end of the COFF symbol table and
// its string table, or of the certificate table when it directly follows
// them (a runtime signed before anything was appended). A certificate table
// further on was added by signing the file after something was appended: it
// ends the appended bytes instead. The
// end of an ELF image is the largest end of its header tables, sections and
// segments. Empty when the bytes are not such a file or its headers are
// damaged.
std::optional<ImageLayout> ReadImageLayout(std::span<const std::byte> file);

} // namespace Vantrel::Archive
