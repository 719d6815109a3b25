/*
 * Builds small PE, ELF and icon files in memory for tests that need exact control over offsets and
 * sizes. Each Make function takes a plain description, writes header fields through an ImageWriter
 * at fixed positions, extends the buffer to cover the described content and takes the bytes out.
 * The result is as long as the furthest thing written or extended to, with zeros in the gaps.
 * SignAfterwards instead changes a finished PE image, which may already have an archive appended.
 */
#pragma once

#include "TestFiles.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

// Minimal executables with only the headers that place their bytes.
namespace Vantrel::Archive::Testing {

// Shared by both executable formats; MakePe reads only offset and size.
struct SectionExtent {
    std::uint32_t offset;
    std::uint32_t size;
    std::uint32_t elfType = 1; // SHT_PROGBITS; 8 is SHT_NOBITS
    std::uint32_t elfNameOffset = 0;
};

class ImageWriter {
  public:
    // Stores the low width bytes of value in little-endian order and grows the buffer with zeros
    // when needed: Put(0, 0x5A4D, 2) writes 4D 5A, the letters MZ. A later Put at the same offset
    // overwrites the earlier one.
    void Put(std::uint64_t offset, std::uint64_t value, unsigned width) {
        if (bytes_.size() < offset + width) {
            bytes_.resize(offset + width);
        }
        for (unsigned i = 0; i < width; ++i) {
            bytes_[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
        }
    }
    // Only ever grows the buffer, so calls may come in any order and the furthest end wins.
    void ExtendTo(std::uint64_t size) {
        bytes_.resize(std::max<std::uint64_t>(bytes_.size(), size));
    }
    Bytes Take() { return std::move(bytes_); }

  private:
    Bytes bytes_;
};

struct PeImage {
    bool plus = true;
    std::vector<SectionExtent> sections;
    // Zero means no symbol table, and then the count and string table size are ignored.
    std::uint32_t symbolTable = 0;
    std::uint32_t symbolCount = 0;
    std::uint32_t stringTableSize = 0;
    std::uint32_t certificateOffset = 0;
    std::uint32_t certificateSize = 0;
    bool dll = false;
};

inline Bytes MakePe(const PeImage& image) {
    ImageWriter pe;
    constexpr std::uint64_t signature = 0x80;
    constexpr std::uint64_t fileHeader = signature + 4;
    constexpr std::uint64_t optional = fileHeader + 20;
    const std::uint64_t optionalSize = image.plus ? 240 : 224;
    // Points at the directory count, with the 8-byte entries 4 bytes further on. The certificate
    // entry has index 4, so with plus set its offset field is at 0x98 + 108 + 4 + 32 = 0x128.
    const std::uint64_t directories = optional + (image.plus ? 108 : 92);
    pe.Put(0, 0x5A4D, 2);
    pe.Put(0x3C, signature, 4);
    pe.Put(signature, 0x00004550, 4);
    pe.Put(fileHeader, image.plus ? 0x8664 : 0x14C, 2);
    pe.Put(fileHeader + 2, image.sections.size(), 2);
    pe.Put(fileHeader + 8, image.symbolTable, 4);
    pe.Put(fileHeader + 12, image.symbolCount, 4);
    pe.Put(fileHeader + 16, optionalSize, 2);
    if (image.dll) {
        pe.Put(fileHeader + 18, 0x2000, 2); // IMAGE_FILE_DLL
    }
    pe.Put(optional, image.plus ? 0x20B : 0x10B, 2);
    pe.Put(optional + 60, 0x400, 4); // SizeOfHeaders
    pe.Put(directories, 16, 4);
    pe.Put(directories + 4 + 4 * 8, image.certificateOffset, 4);
    pe.Put(directories + 4 + 4 * 8 + 4, image.certificateSize, 4);
    const std::uint64_t table = optional + optionalSize;
    for (std::size_t i = 0; i < image.sections.size(); ++i) {
        pe.Put(table + i * 40 + 16, image.sections[i].size, 4);
        pe.Put(table + i * 40 + 20, image.sections[i].offset, 4);
        pe.ExtendTo(std::uint64_t{image.sections[i].offset} + image.sections[i].size);
    }
    if (image.symbolTable != 0) {
        // Symbol records take 18 bytes each and the string table follows directly: a table at
        // 0x3000 with 10 symbols puts the strings at 0x30B4. The size written there includes its
        // own 4 bytes.
        const std::uint64_t strings = image.symbolTable + std::uint64_t{image.symbolCount} * 18;
        pe.Put(strings, image.stringTableSize, 4);
        pe.ExtendTo(strings + image.stringTableSize);
    }
    pe.ExtendTo(std::uint64_t{image.certificateOffset} + image.certificateSize);
    // Keeps the file at least as long as the SizeOfHeaders value written above, even without
    // sections.
    pe.ExtendTo(0x400);
    return pe.Take();
}

// What code signing does to a finished file: pads it to 8 bytes, appends a
// certificate table (one WIN_CERTIFICATE holding `size` bytes of
// signature) and points the certificate directory entry at it.
inline void SignAfterwards(Bytes& file, std::uint32_t size = 0x200) {
    auto u16 = [&](std::size_t at) {
        return std::to_integer<std::uint32_t>(file[at]) |
               std::to_integer<std::uint32_t>(file[at + 1]) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = std::byte(value >> (8 * i) & 0xFF);
        }
    };
    // The field at 0x3C gives the PE signature, and 24 skips its 4 bytes and the 20-byte file
    // header. The file must already hold complete PE headers, since the lambdas index it directly.
    const std::size_t optional = u32(0x3C) + 24;
    const std::size_t directories = optional + (u16(optional) == 0x20B ? 108 : 92);
    // Rounds up to a multiple of 8: 10245 becomes 10248, and 10248 stays as it is.
    file.resize((file.size() + 7) / 8 * 8);
    const std::size_t table = file.size();
    file.resize(table + 8 + size, std::byte{0x5A});
    // The length includes the 8-byte header, so it equals the size put in the directory entry; the
    // default gives 0x208.
    put32(table, 8 + size);       // dwLength
    put32(table + 4, 0x00020200); // WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA
    put32(directories + 4 + 4 * 8, static_cast<std::uint32_t>(table));
    put32(directories + 4 + 4 * 8 + 4, 8 + size);
}

struct IconImageSpec {
    std::uint8_t width;
    std::uint32_t size;
};

// An icon file whose images are recognisable bytes of the given sizes.
inline Bytes MakeIconFile(const std::vector<IconImageSpec>& images, std::uint16_t count = 0xFFFF) {
    // A count of 0xFFFF means the real number of images. Another value makes the header claim that
    // number while the entries written stay the same.
    ImageWriter ico;
    ico.Put(2, 1, 2);
    ico.Put(4, count == 0xFFFF ? images.size() : count, 2);
    // Image data starts behind the 6-byte header and the 16-byte entries: two images of 10 and 20
    // bytes lie at 38 and 48, and the file ends at 68.
    std::uint64_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::uint64_t entry = 6 + 16 * i;
        ico.Put(entry, images[i].width, 1);
        ico.Put(entry + 1, images[i].width, 1);
        ico.Put(entry + 4, 1, 2);
        ico.Put(entry + 6, 32, 2);
        ico.Put(entry + 8, images[i].size, 4);
        ico.Put(entry + 12, offset, 4);
        for (std::uint32_t b = 0; b < images[i].size; ++b) {
            // The start value shifts by 31 per image, so mixed-up images show in a comparison.
            ico.Put(offset + b, (i * 31 + b) & 0xFF, 1);
        }
        offset += images[i].size;
    }
    ico.ExtendTo(6);
    return ico.Take();
}

struct ElfImage {
    bool is64 = true;
    std::uint64_t segmentSize = 0; // one segment from offset 0
    std::vector<SectionExtent> sections;
    std::uint64_t sectionTable = 0;
    std::uint16_t type = 0;         // e_type: 2 executable, 3 shared object
    std::uint16_t machine = 0;      // e_machine: 62 x86-64
    std::uint32_t segmentType = 1;  // PT_LOAD; 3 is PT_INTERP
    std::uint16_t namesSection = 0; // e_shstrndx
};

// Offsets and field widths follow is64 throughout. When sections are given, sectionTable must lie
// past the headers, because its default of 0 would write them over the ELF header.
inline Bytes MakeElf(const ElfImage& image) {
    ImageWriter elf;
    const bool is64 = image.is64;
    const unsigned word = is64 ? 8 : 4;
    const std::uint64_t headerSize = is64 ? 64 : 52;
    const std::uint64_t programHeaderSize = is64 ? 56 : 32;
    const std::uint64_t sectionHeaderSize = is64 ? 64 : 40;
    elf.Put(0, 0x464C457F, 4);
    elf.Put(4, is64 ? 2 : 1, 1);
    elf.Put(5, 1, 1);
    elf.Put(16, image.type, 2);
    elf.Put(18, image.machine, 2);
    elf.Put(is64 ? 32 : 28, headerSize, word); // e_phoff
    elf.Put(is64 ? 40 : 32, image.sectionTable, word);
    elf.Put(is64 ? 52 : 40, headerSize, 2);
    elf.Put(is64 ? 54 : 42, programHeaderSize, 2);
    elf.Put(is64 ? 56 : 44, 1, 2);
    elf.Put(is64 ? 58 : 46, sectionHeaderSize, 2);
    elf.Put(is64 ? 60 : 48, image.sections.size(), 2);
    elf.Put(is64 ? 62 : 50, image.namesSection, 2);
    const std::uint64_t segment = headerSize;
    elf.Put(segment, image.segmentType, 4);
    elf.Put(segment + (is64 ? 8 : 4), 0, word);
    elf.Put(segment + (is64 ? 32 : 16), image.segmentSize, word);
    elf.ExtendTo(image.segmentSize);
    for (std::size_t i = 0; i < image.sections.size(); ++i) {
        const std::uint64_t header = image.sectionTable + i * sectionHeaderSize;
        elf.Put(header, image.sections[i].elfNameOffset, 4);
        elf.Put(header + 4, image.sections[i].elfType, 4);
        elf.Put(header + (is64 ? 24 : 16), image.sections[i].offset, word);
        elf.Put(header + (is64 ? 32 : 20), image.sections[i].size, word);
        // A SHT_NOBITS section takes no space in the file, so its offset and size must not
        // lengthen it.
        if (image.sections[i].elfType != 8) {
            elf.ExtendTo(std::uint64_t{image.sections[i].offset} + image.sections[i].size);
        }
    }
    // The last field written in a 64-bit section header ends at byte 40 of 64, so the rest of the
    // final header is added here.
    elf.ExtendTo(image.sectionTable + image.sections.size() * sectionHeaderSize);
    return elf.Take();
}

} // namespace Vantrel::Archive::Testing
