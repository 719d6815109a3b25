/*
 * Works out from the headers where a linked executable ends and where bytes appended after it
 * stop. ReadImageLayout tries PE first and ELF only when the PE reader returns empty; an
 * out-of-bounds read in either one ends the attempt with an empty result. Both readers start from
 * the header size and raise `end` to the furthest piece they find. That value comes from header
 * fields and may exceed the file's size, so TPeResources::WriteInto compares the two before it
 * slices.
 */
#include "archive/ImageLayout.hpp"

#include "archive/ByteReader.hpp"
#include "archive/PeFormat.hpp"

#include <algorithm>

namespace Vantrel::Archive {

namespace {

using namespace PeFormat;
constexpr std::uint64_t CoffSymbolSize = 18;

std::optional<ImageLayout> ReadPeLayout(std::span<const std::byte> bytes) {
    const ByteReader file(bytes);
    if (file.U16(0) != DosSignature) {
        return std::nullopt;
    }
    const std::uint64_t signature = file.U32(0x3C);
    if (file.U32(signature) != PeSignature) {
        return std::nullopt;
    }
    const std::uint64_t fileHeader = signature + 4;
    const std::uint16_t sectionCount = file.U16(fileHeader + 2);
    const std::uint32_t symbolTable = file.U32(fileHeader + 8);
    const std::uint32_t symbolCount = file.U32(fileHeader + 12);
    const std::uint16_t optionalHeaderSize = file.U16(fileHeader + 16);
    const std::uint64_t optionalHeader = fileHeader + 20;

    ImageLayout layout{};
    std::uint64_t directories = 0;
    // `directories` becomes the offset of the directory count within the optional header; the
    // 8-byte entries start 4 bytes after it. A header too short for its magic gives 0 and is
    // refused by the default case.
    switch (optionalHeaderSize >= 2 ? file.U16(optionalHeader) : 0) {
    case Pe32Magic:
        layout.format = ImageFormat::Pe32;
        directories = 92;
        break;
    case Pe32PlusMagic:
        layout.format = ImageFormat::Pe32Plus;
        directories = 108;
        break;
    default:
        return std::nullopt;
    }

    std::uint64_t end =
        optionalHeaderSize >= 64 ? file.U32(optionalHeader + 60) : 0; // SizeOfHeaders
    const std::uint64_t sections = optionalHeader + optionalHeaderSize;
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t section = sections + i * SectionHeaderSize;
        // Raw offset plus raw size, added in 64 bits so the sum cannot wrap. A section at 0x400
        // with 0x200 bytes ends at 0x600.
        end = std::max<std::uint64_t>(end, std::uint64_t{file.U32(section + 20)} +
                                               file.U32(section + 16));
    }

    // Unstripped builds keep the COFF symbol table and its string table
    // after the last section.
    if (symbolTable != 0) {
        // The string table follows the symbols directly: ten symbols at 0x1000 put it at 0x10B4.
        // Its first 4 bytes hold its size, themselves included, hence the minimum of 4 below.
        const std::uint64_t stringTable = symbolTable + std::uint64_t{symbolCount} * CoffSymbolSize;
        if (file.Contains(stringTable, 4)) {
            const std::uint32_t stringTableSize = file.U32(stringTable);
            end = std::max(end, stringTable + std::max<std::uint32_t>(stringTableSize, 4));
        }
    }

    // Signing puts the certificate table at the end of the file, aligned to
    // 8 bytes; the directory entry holds a file offset, not an address. Right
    // after the image it belongs to the runtime as built; after an appended
    // archive it closes the archive.
    layout.appendedEnd = bytes.size();
    // The optional header must reach past the certificate entry before it may be read; for PE32+
    // that is 108 + 4 + 40 = 152 bytes.
    if (optionalHeaderSize >= directories + 4 + (CertificateDirectory + 1) * 8 &&
        file.U32(optionalHeader + directories) > CertificateDirectory) {
        const std::uint64_t entry = optionalHeader + directories + 4 + CertificateDirectory * 8;
        const std::uint64_t offset = file.U32(entry);
        const std::uint32_t size = file.U32(entry + 4);
        if (offset != 0 && size != 0) {
            // With an image end of 0x1234, a table at 0x1238 still belongs to the image, while one
            // at 0x1240 marks the end of the appended bytes.
            if (offset <= (end + 7) / 8 * 8) {
                end = std::max(end, offset + size);
            } else if (offset < layout.appendedEnd) {
                layout.appendedEnd = offset;
            }
        }
    }
    layout.end = end;
    return layout;
}

std::optional<ImageLayout> ReadElfLayout(std::span<const std::byte> bytes) {
    const ByteReader ident(bytes);
    if (ident.U32(0) != 0x464C457F) { // "\x7F" "ELF"
        return std::nullopt;
    }
    const std::uint8_t elfClass = ident.U8(4);
    const std::uint8_t encoding = ident.U8(5);
    if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2)) {
        return std::nullopt;
    }
    const ByteReader file(bytes, encoding == 1 ? ByteReader::Order::LittleEndian
                                               : ByteReader::Order::BigEndian);
    const bool is64 = elfClass == 2;
    // Offsets and sizes take 8 bytes in ELF64 and 4 in ELF32, which also shifts the later fields;
    // hence the pairs of offsets below.
    auto word = [&](std::uint64_t offset) -> std::uint64_t {
        return is64 ? file.U64(offset) : file.U32(offset);
    };

    const std::uint64_t programHeaders = word(is64 ? 32 : 28);
    const std::uint64_t sectionHeaders = word(is64 ? 40 : 32);
    const std::uint64_t headerSize = file.U16(is64 ? 52 : 40);
    const std::uint64_t programHeaderSize = file.U16(is64 ? 54 : 42);
    const std::uint64_t programHeaderCount = file.U16(is64 ? 56 : 44);
    const std::uint64_t sectionHeaderSize = file.U16(is64 ? 58 : 46);
    std::uint64_t sectionHeaderCount = file.U16(is64 ? 60 : 48);

    std::uint64_t end = headerSize;
    // Saturates so that damaged values push the end up instead of wrapping to a small one.
    auto extendTo = [&](std::uint64_t offset, std::uint64_t size) {
        end = std::max(end, SaturatingAdd(offset, size));
    };

    if (programHeaderCount != 0) {
        if (programHeaderSize < (is64 ? 56u : 32u)) {
            return std::nullopt;
        }
        extendTo(programHeaders, programHeaderCount * programHeaderSize);
        for (std::uint64_t i = 0; i < programHeaderCount; ++i) {
            const std::uint64_t header = SaturatingAdd(programHeaders, i * programHeaderSize);
            // Uses the segment's size in the file, not in memory, because zero-filled memory takes
            // no file bytes.
            extendTo(word(header + (is64 ? 8 : 4)), word(header + (is64 ? 32 : 16)));
        }
    }

    if (sectionHeaders != 0) {
        if (sectionHeaderSize < (is64 ? 64u : 40u)) {
            return std::nullopt;
        }
        // With 0xFF00 sections or more, the count is kept in section 0.
        if (sectionHeaderCount == 0) {
            sectionHeaderCount = word(sectionHeaders + (is64 ? 32 : 20));
        }
        const std::uint64_t tableSize = SaturatingMultiply(sectionHeaderCount, sectionHeaderSize);
        // Checked before the loop, so a huge count taken from section 0 is refused instead of
        // being walked.
        if (!file.Contains(sectionHeaders, tableSize)) {
            return std::nullopt;
        }
        extendTo(sectionHeaders, tableSize);
        constexpr std::uint32_t NoBits = 8;
        for (std::uint64_t i = 0; i < sectionHeaderCount; ++i) {
            const std::uint64_t header = sectionHeaders + i * sectionHeaderSize;
            // Sections such as .bss state a size but occupy nothing in the file.
            if (file.U32(header + 4) != NoBits) {
                extendTo(word(header + (is64 ? 24 : 16)), word(header + (is64 ? 32 : 20)));
            }
        }
    }
    return ImageLayout{is64 ? ImageFormat::Elf64 : ImageFormat::Elf32, end, bytes.size()};
}

} // namespace

std::optional<ImageLayout> ReadImageLayout(std::span<const std::byte> file) {
    try {
        if (auto layout = ReadPeLayout(file)) {
            return layout;
        }
        return ReadElfLayout(file);
    } catch (const EOutOfBounds&) {
        return std::nullopt;
    }
}

} // namespace Vantrel::Archive
