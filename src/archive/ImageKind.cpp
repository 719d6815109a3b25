/*
 * Sorts an executable by format, machine, library or program, and whether it carries the runtime
 * marker. ReadImageKind lets ReadImageLayout settle the format and then hands over to the PE or
 * ELF reader. A read past the end of the file in either reader surfaces as EOutOfBounds and
 * becomes an empty result, while an unreadable PE resource tree only costs the marker.
 */
#include "archive/ImageKind.hpp"

#include "archive/ByteReader.hpp"
#include "archive/PeFormat.hpp"
#include "archive/PeResources.hpp"

#include <algorithm>

namespace Vantrel::Archive {

namespace {

constexpr std::uint16_t PeDllFlag = 0x2000;
constexpr std::uint16_t ElfSharedObject = 3;
constexpr std::uint32_t ElfInterpreterSegment = 3;

// Compares a prefix only, so padding or a terminating zero after the text does no harm.
bool StartsWithMarker(std::span<const std::byte> data) {
    return data.size() >= RuntimeMarkerText.size() &&
           std::equal(RuntimeMarkerText.begin(), RuntimeMarkerText.end(), data.begin(),
                      [](char c, std::byte b) { return std::byte(c) == b; });
}

bool PeCarriesMarker(std::span<const std::byte> bytes) {
    try {
        const TPeResources resources = TPeResources::Read(bytes);
        const ResourceName name = ResourceNameFrom(RuntimeMarkerResourceName);
        for (const TPeResource& resource : resources.Resources()) {
            if (resource.Type == ResourceName{ResourceType::RcData} && resource.Name == name &&
                StartsWithMarker(resource.Data)) {
                return true;
            }
        }
    } catch (const EPeResourceError&) {
    }
    return false;
}

std::optional<ImageKind> ReadPeKind(std::span<const std::byte> bytes, ImageFormat format) {
    const ByteReader file(bytes);
    // The field at 0x3C gives the PE signature, and the COFF header follows its 4 bytes. With 0x80
    // there, Machine is read at 0x84 and the flags at 0x96.
    const std::uint64_t fileHeader = std::uint64_t{file.U32(0x3C)} + 4;
    return ImageKind{format, file.U16(fileHeader), (file.U16(fileHeader + 18) & PeDllFlag) != 0,
                     PeCarriesMarker(bytes)};
}

std::optional<ImageKind> ReadElfKind(std::span<const std::byte> bytes, ImageFormat format) {
    const bool is64 = format == ImageFormat::Elf64;
    // Identification byte 5 is 1 for little-endian. ReadImageLayout has already refused values
    // other than 1 and 2.
    const ByteReader file(bytes, ByteReader(bytes).U8(5) == 1 ? ByteReader::Order::LittleEndian
                                                              : ByteReader::Order::BigEndian);
    auto word = [&](std::uint64_t offset) -> std::uint64_t {
        return is64 ? file.U64(offset) : file.U32(offset);
    };
    // Position-independent programs share this type value with libraries, so the loop below takes
    // the flag back when it meets an interpreter segment.
    ImageKind kind{format, file.U16(18), file.U16(16) == ElfSharedObject, false};

    const std::uint64_t programHeaders = word(is64 ? 32 : 28);
    const std::uint64_t programHeaderSize = file.U16(is64 ? 54 : 42);
    for (std::uint64_t i = 0, count = file.U16(is64 ? 56 : 44); i < count; ++i) {
        if (file.U32(programHeaders + i * programHeaderSize) == ElfInterpreterSegment) {
            kind.isLibrary = false;
        }
    }

    const std::uint64_t sectionHeaders = word(is64 ? 40 : 32);
    const std::uint64_t sectionHeaderSize = file.U16(is64 ? 58 : 46);
    const std::uint64_t sectionCount = file.U16(is64 ? 60 : 48);
    const std::uint64_t namesIndex = file.U16(is64 ? 62 : 50);
    // Without a section name table no section can be matched by name. A section count of 0 ends
    // here too, as no index lies below it.
    if (sectionHeaders == 0 || namesIndex >= sectionCount) {
        return kind;
    }
    auto sectionOffset = [&](std::uint64_t header) { return word(header + (is64 ? 24 : 16)); };
    auto sectionSize = [&](std::uint64_t header) { return word(header + (is64 ? 32 : 20)); };
    const std::uint64_t namesHeader = sectionHeaders + namesIndex * sectionHeaderSize;
    const auto names = file.Bytes(sectionOffset(namesHeader), sectionSize(namesHeader));
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t header = sectionHeaders + i * sectionHeaderSize;
        const std::uint32_t nameOffset = file.U32(header);
        // A name outside the table skips this one section; the others are still searched.
        if (nameOffset >= names.size()) {
            continue;
        }
        const auto* start = reinterpret_cast<const char*>(names.data()) + nameOffset;
        // The search for the zero stops at the end of the table, so an unterminated last name
        // cannot run past it.
        const std::string_view name(start,
                                    std::find(start, start + (names.size() - nameOffset), '\0'));
        if (name == RuntimeMarkerSectionName &&
            StartsWithMarker(file.Bytes(sectionOffset(header), sectionSize(header)))) {
            kind.carriesRuntimeMarker = true;
        }
    }
    return kind;
}

} // namespace

std::optional<ImageKind> ReadImageKind(std::span<const std::byte> file) {
    const auto layout = ReadImageLayout(file);
    if (!layout) {
        return std::nullopt;
    }
    try {
        switch (layout->format) {
        case ImageFormat::Pe32:
        case ImageFormat::Pe32Plus:
            return ReadPeKind(file, layout->format);
        case ImageFormat::Elf32:
        case ImageFormat::Elf64:
            return ReadElfKind(file, layout->format);
        }
    } catch (const EOutOfBounds&) {
    }
    return std::nullopt;
}

} // namespace Vantrel::Archive
