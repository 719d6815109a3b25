/*
 * Reads the resource tree of a Windows executable into a flat list and writes an edited list into
 * a copy of the file. TPeResources::Read locates the tree through the headers and lets TreeReader
 * walk it. WriteInto groups the list by type, name and language, has SerialiseTree lay it out for
 * one address, and places it in the old section, in that section grown, or in a new one. It then
 * sets the checksum and reads the result back. Reads and writes out of bounds throw EOutOfBounds,
 * which Read and WriteInto turn into EPeResourceError.
 */
#include "archive/PeResources.hpp"

#include "archive/ByteReader.hpp"
#include "archive/ImageLayout.hpp"
#include "archive/PeFormat.hpp"

#include <algorithm>
#include <cstring>
#include <map>

namespace Vantrel::Archive {

namespace {

using namespace PeFormat;
constexpr std::uint32_t ResourceSectionFlags = 0x40000040; // initialized data, readable
constexpr std::uint64_t DirectoryHeaderSize = 16;
constexpr std::uint64_t DirectoryEntrySize = 8;
constexpr std::uint64_t DataEntrySize = 16;
constexpr std::uint32_t HighBit = 0x80000000;
// Far beyond any real executable; they stop a crafted tree whose
// directories share subtrees from multiplying into millions of copies.
constexpr std::size_t MaxResources = 65536;
constexpr std::uint64_t MaxResourceBytes = 256ull << 20;
constexpr std::uint64_t MaxEntriesVisited = 1u << 20;

// Offsets into the optional header, the same for PE32 and PE32+.
constexpr std::uint64_t SizeOfInitializedDataField = 8;
constexpr std::uint64_t SectionAlignmentField = 32;
constexpr std::uint64_t FileAlignmentField = 36;
constexpr std::uint64_t SizeOfImageField = 56;
constexpr std::uint64_t SizeOfHeadersField = 60;
constexpr std::uint64_t CheckSumField = 64;

// One entry of the section table. `header` is the file offset of the entry itself, which WriteInto
// needs to patch the sizes.
struct Section {
    std::uint64_t header;
    std::uint32_t virtualSize;
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;

    // Either size can be the larger: the raw size is padded to the file alignment, while the
    // virtual size may include zero-filled memory. The sum is 64-bit so it cannot wrap.
    std::uint64_t VirtualEnd() const {
        return std::uint64_t{virtualAddress} + std::max(virtualSize, rawSize);
    }
};

// Positions found in the headers, all as file offsets. A directory entry is 8 bytes, an address
// followed by a size.
struct PeHeaders {
    std::uint64_t fileHeader = 0;
    std::uint64_t optionalHeader = 0;
    std::uint64_t directories = 0;
    std::uint32_t directoryCount = 0;
    std::uint64_t sectionTable = 0;
    std::vector<Section> sections;

    std::uint64_t Directory(unsigned index) const { return directories + index * 8ull; }
};

PeHeaders ReadHeaders(const ByteReader& file) {
    // At least 0x40 bytes are needed to read the signature offset at 0x3C.
    if (file.Size() < 0x40 || file.U16(0) != DosSignature) {
        throw EPeResourceError("not a Windows executable");
    }
    PeHeaders pe;
    const std::uint64_t signature = file.U32(0x3C);
    if (file.U32(signature) != PeSignature) {
        throw EPeResourceError("not a Windows executable");
    }
    pe.fileHeader = signature + 4;
    const std::uint16_t sectionCount = file.U16(pe.fileHeader + 2);
    const std::uint16_t optionalSize = file.U16(pe.fileHeader + 16);
    pe.optionalHeader = pe.fileHeader + 20;
    std::uint64_t directoryCountField = 0;
    switch (optionalSize >= 2 ? file.U16(pe.optionalHeader) : 0) {
    case Pe32Magic:
        directoryCountField = 92;
        break;
    case Pe32PlusMagic:
        directoryCountField = 108;
        break;
    default:
        throw EPeResourceError("not a Windows executable");
    }
    // Also keeps the subtraction in the directory count below from wrapping.
    if (optionalSize < directoryCountField + 4) {
        throw EPeResourceError("the executable's optional header is truncated");
    }
    pe.directories = pe.optionalHeader + directoryCountField + 4;
    // The stated count is capped by what the optional header has room for: a PE32 header of 224
    // bytes holds (224 - 92 - 4) / 8 = 16 entries.
    pe.directoryCount = std::min<std::uint32_t>(file.U32(pe.optionalHeader + directoryCountField),
                                                (optionalSize - directoryCountField - 4) / 8);
    pe.sectionTable = pe.optionalHeader + optionalSize;
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t header = pe.sectionTable + i * SectionHeaderSize;
        pe.sections.push_back({header, file.U32(header + 8), file.U32(header + 12),
                               file.U32(header + 16), file.U32(header + 20)});
    }
    return pe;
}

// File offset of `length` bytes at address `rva`, all inside one section's
// bytes in the file.
std::uint64_t FileOffsetOf(const PeHeaders& pe, std::uint64_t rva, std::uint64_t length) {
    for (const Section& section : pe.sections) {
        const std::uint64_t start = section.virtualAddress;
        // For a section at address 0x1000 with 0x200 bytes at file offset 0x400, address 0x1010
        // gives 0x410 and allows a length of up to 0x1F0. Addresses beyond the raw size have no
        // bytes in the file and match nothing. Comparing by subtraction avoids overflow.
        if (rva >= start && rva - start < section.rawSize &&
            length <= section.rawSize - (rva - start)) {
            return section.rawOffset + (rva - start);
        }
    }
    throw EPeResourceError("a resource lies outside the executable's sections");
}

// 0x1234 aligned to 0x200 gives 0x1400. An alignment of 0 leaves the value as it is instead of
// dividing by zero.
std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

int CompareNames(const ResourceName& a, const ResourceName& b) {
    // Named entries come before numbered ones in every directory.
    if (a.index() != b.index()) {
        return a.index() == 1 ? -1 : 1;
    }
    if (a.index() == 0) {
        const auto x = std::get<0>(a);
        const auto y = std::get<0>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Text compares by UTF-16 code unit, so letter case counts.
    const int order = std::get<1>(a).compare(std::get<1>(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Gives the maps in WriteInto the order in which directory entries must be written. The variant's
// own ordering would put numbers before names.
struct NameLess {
    bool operator()(const ResourceName& a, const ResourceName& b) const {
        return CompareNames(a, b) < 0;
    }
};

// Walks the tree depth first through its three levels: type, name, language. Offsets inside the
// tree count from `base_`, except that a data entry holds an address. The two counters run over
// the whole walk, so one reader serves one tree, and it must not outlive the objects it refers to.
class TreeReader {
  public:
    TreeReader(const ByteReader& file, const PeHeaders& pe, std::uint64_t base,
               std::vector<TPeResource>& out)
        : file_(file), pe_(pe), base_(base), out_(out) {}

    void ReadDirectory(std::uint64_t offset, unsigned level, TPeResource& path) {
        const std::uint64_t table = base_ + offset;
        // The counts of named and numbered entries are separate fields, but the entries lie in one
        // row, so one loop reads them.
        const std::uint64_t count = std::uint64_t{file_.U16(table + 12)} + file_.U16(table + 14);
        for (std::uint64_t i = 0; i < count; ++i) {
            if (++entriesVisited_ > MaxEntriesVisited) {
                throw EPeResourceError("the resource tree is implausibly large");
            }
            const std::uint64_t entry = table + DirectoryHeaderSize + i * DirectoryEntrySize;
            const std::uint32_t name = file_.U32(entry);
            const std::uint32_t target = file_.U32(entry + 4);
            const bool isDirectory = (target & HighBit) != 0;
            // Levels 1 and 2 must lead to directories and level 3 to data. This limits the
            // recursion to three levels even when a directory points back to itself.
            if (isDirectory != (level < 3)) {
                throw EPeResourceError("the resource tree is damaged");
            }
            // `path` is shared by all levels. Each level overwrites its own field, so at level 3
            // it names the resource in full.
            if (level == 1) {
                path.Type = ReadName(name);
            } else if (level == 2) {
                path.Name = ReadName(name);
            } else {
                path.Language = static_cast<std::uint16_t>(name);
            }
            if (isDirectory) {
                ReadDirectory(target & ~HighBit, level + 1, path);
            } else {
                ReadData(target, path);
            }
        }
    }

  private:
    ResourceName ReadName(std::uint32_t name) const {
        // With the high bit clear, the low 16 bits are a number. Otherwise the other 31 bits are
        // the offset of a string, stored as a 16-bit length in code units and then the text; five
        // characters take 2 + 10 bytes.
        if ((name & HighBit) == 0) {
            return static_cast<std::uint16_t>(name);
        }
        const std::uint64_t at = base_ + (name & ~HighBit);
        const std::uint16_t length = file_.U16(at);
        std::u16string text(length, u'\0');
        for (std::uint16_t i = 0; i < length; ++i) {
            text[i] = static_cast<char16_t>(file_.U16(at + 2 + 2ull * i));
        }
        return text;
    }

    void ReadData(std::uint32_t offset, const TPeResource& path) {
        const std::uint64_t entry = base_ + offset;
        const std::uint32_t rva = file_.U32(entry);
        const std::uint32_t size = file_.U32(entry + 4);
        totalBytes_ += size;
        // Checked before the data is copied, so an oversized tree is refused without allocating
        // for it.
        if (out_.size() >= MaxResources || totalBytes_ > MaxResourceBytes) {
            throw EPeResourceError("the resource tree is implausibly large");
        }
        // The entry gives an address in the loaded image, so it has to be mapped back to the file;
        // the data may even lie in another section than the tree.
        const auto bytes = file_.Bytes(FileOffsetOf(pe_, rva, size), size);
        TPeResource resource = path;
        resource.CodePage = file_.U32(entry + 8);
        resource.Data.assign(bytes.begin(), bytes.end());
        out_.push_back(std::move(resource));
    }

    const ByteReader& file_;
    const PeHeaders& pe_;
    std::uint64_t base_;
    std::vector<TPeResource>& out_;
    std::uint64_t totalBytes_ = 0;
    std::uint64_t entriesVisited_ = 0;
};

// Damaged headers can place a field past what is written; that is refused
// like any other damage rather than written out of bounds.
void Put16(std::vector<std::byte>& bytes, std::uint64_t at, std::uint64_t value) {
    // The first test keeps the subtraction in the second from wrapping.
    if (at > bytes.size() || bytes.size() - at < 2) {
        throw EOutOfBounds();
    }
    bytes[at] = static_cast<std::byte>(value & 0xFF);
    bytes[at + 1] = static_cast<std::byte>((value >> 8) & 0xFF);
}
// Writes the low half first and drops bits above 32.
void Put32(std::vector<std::byte>& bytes, std::uint64_t at, std::uint64_t value) {
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, (value >> 16) & 0xFFFF);
}

using LanguageMap = std::map<std::uint16_t, const TPeResource*>;
using NameMap = std::map<ResourceName, LanguageMap, NameLess>;
using TypeMap = std::map<ResourceName, NameMap, NameLess>;

// Lays the tree out the way resource compilers do: every directory table,
// then the data entries, then the name strings, then the data, each piece
// of data on an 8-byte boundary.
std::vector<std::byte> SerialiseTree(const TypeMap& types, std::uint32_t baseRva) {
    const auto tableSize = [](std::size_t entries) {
        return DirectoryHeaderSize + entries * DirectoryEntrySize;
    };
    // This first pass only adds up sizes, because tables hold offsets into areas that follow them.
    // One numbered type with one name and one language needs three tables of 24 bytes, so its data
    // entry starts at 72 and its data at 88.
    std::uint64_t tablesSize = tableSize(types.size());
    std::uint64_t dataEntries = 0;
    std::uint64_t stringsSize = 0;
    const auto countString = [&](const ResourceName& name) {
        if (name.index() == 1) {
            // A 16-bit length and the code units, with no terminator. Each use counts, since
            // writeName stores a text again each time it occurs.
            stringsSize += 2 + 2 * std::get<1>(name).size();
        }
    };
    for (const auto& [type, names] : types) {
        countString(type);
        tablesSize += tableSize(names.size());
        for (const auto& [name, languages] : names) {
            countString(name);
            tablesSize += tableSize(languages.size());
            dataEntries += languages.size();
        }
    }
    const std::uint64_t dataEntriesStart = tablesSize;
    const std::uint64_t stringsStart = dataEntriesStart + dataEntries * DataEntrySize;
    std::uint64_t dataStart = AlignUp(stringsStart + stringsSize, 8);
    std::uint64_t end = dataStart;
    for (const auto& [type, names] : types) {
        for (const auto& [name, languages] : names) {
            for (const auto& [language, resource] : languages) {
                end = AlignUp(end + resource->Data.size(), 8);
            }
        }
    }
    // Data entries hold 32-bit addresses, so the base plus the whole tree must stay within 32
    // bits.
    if (end > UINT32_MAX - baseRva) {
        throw EPeResourceError("the resources are too large for an executable");
    }

    // Starts zeroed, which leaves the padding and the table header fields not written below at 0.
    std::vector<std::byte> out(end);
    std::uint64_t nextTable = 0;
    std::uint64_t nextDataEntry = dataEntriesStart;
    std::uint64_t nextString = stringsStart;
    std::uint64_t nextData = dataStart;

    // Puts a number straight into the entry. A text goes to the string area, and the entry gets
    // its offset with the high bit set, as TreeReader::ReadName expects.
    const auto writeName = [&](std::uint64_t entry, const ResourceName& name) {
        if (name.index() == 0) {
            Put32(out, entry, std::get<0>(name));
            return;
        }
        const std::u16string& text = std::get<1>(name);
        Put32(out, entry, HighBit | nextString);
        Put16(out, nextString, text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            Put16(out, nextString + 2 + 2 * i, text[i]);
        }
        nextString += 2 + 2 * text.size();
    };
    // Reserves the next table and returns the offset of its first entry. Tables are placed in the
    // order of the calls, which must match the order in which `childTable` counts them.
    const auto startTable = [&](std::size_t named, std::size_t numbered) {
        const std::uint64_t table = nextTable;
        Put16(out, table + 12, named);
        Put16(out, table + 14, numbered);
        nextTable += tableSize(named + numbered);
        return table + DirectoryHeaderSize;
    };
    const auto countNamed = [](const auto& map) {
        return static_cast<std::size_t>(std::count_if(
            map.begin(), map.end(), [](const auto& item) { return item.first.index() == 1; }));
    };

    // Tables are written level by level so that each parent knows where its
    // children start before they are written.
    std::uint64_t entry = startTable(countNamed(types), types.size() - countNamed(types));
    // Runs ahead of the tables actually started. Two types with one and three names give a root of
    // 32 bytes, name tables at 32 and 56, and the first language table at 96.
    std::uint64_t childTable = nextTable;
    for (const auto& [type, names] : types) {
        writeName(entry, type);
        Put32(out, entry + 4, HighBit | childTable);
        childTable += tableSize(names.size());
        entry += DirectoryEntrySize;
    }
    std::vector<std::uint64_t> nameEntries;
    for (const auto& [type, names] : types) {
        // All name tables are started before any language table; the offsets already written for
        // them rely on that.
        nameEntries.push_back(startTable(countNamed(names), names.size() - countNamed(names)));
    }
    std::size_t typeIndex = 0;
    for (const auto& [type, names] : types) {
        std::uint64_t nameEntry = nameEntries[typeIndex++];
        for (const auto& [name, languages] : names) {
            writeName(nameEntry, name);
            Put32(out, nameEntry + 4, HighBit | childTable);
            childTable += tableSize(languages.size());
            nameEntry += DirectoryEntrySize;
        }
    }
    // The last level writes each language entry, its data entry and its data together. The loops
    // run in the same map order as the size pass, so the areas fill exactly.
    for (const auto& [type, names] : types) {
        for (const auto& [name, languages] : names) {
            std::uint64_t languageEntry = startTable(0, languages.size());
            for (const auto& [language, resource] : languages) {
                Put32(out, languageEntry, language);
                Put32(out, languageEntry + 4, nextDataEntry);
                // An address in the image, unlike the offsets elsewhere in the tree. The
                // serialised bytes are therefore valid only at `baseRva`.
                Put32(out, nextDataEntry, baseRva + nextData);
                Put32(out, nextDataEntry + 4, resource->Data.size());
                Put32(out, nextDataEntry + 8, resource->CodePage);
                // An empty vector may have a null data pointer, which memcpy must not be given.
                if (!resource->Data.empty()) {
                    std::memcpy(out.data() + nextData, resource->Data.data(),
                                resource->Data.size());
                }
                nextData = AlignUp(nextData + resource->Data.size(), 8);
                nextDataEntry += DataEntrySize;
                languageEntry += DirectoryEntrySize;
            }
        }
    }
    return out;
}

} // namespace

ResourceName ResourceNameFrom(std::string_view asciiName) {
    // Widens each char by itself, which is right only for ASCII.
    return std::u16string(asciiName.begin(), asciiName.end());
}

TPeResources TPeResources::Read(std::span<const std::byte> file) {
    TPeResources result;
    try {
        const ByteReader reader(file);
        const PeHeaders pe = ReadHeaders(reader);
        // An executable without a resource directory, or with an empty one, yields an empty list
        // and not an error.
        if (pe.directoryCount <= ResourceDirectory) {
            return result;
        }
        const std::uint32_t rva = reader.U32(pe.Directory(ResourceDirectory));
        const std::uint32_t size = reader.U32(pe.Directory(ResourceDirectory) + 4);
        if (rva == 0 || size == 0) {
            return result;
        }
        const std::uint64_t base = FileOffsetOf(pe, rva, DirectoryHeaderSize);
        TPeResource path;
        // The root directory is at offset 0 of the tree and counts as level 1.
        TreeReader(reader, pe, base, result.FResources).ReadDirectory(0, 1, path);
    } catch (const EOutOfBounds&) {
        throw EPeResourceError("the executable is truncated or its resource tree is damaged");
    }
    return result;
}

const TPeResource* TPeResources::Find(const ResourceName& type, const ResourceName& name,
                                      std::uint16_t language) const {
    // Returns the first match. The pointer leads into the list, so Set or Remove can invalidate
    // it.
    for (const TPeResource& resource : FResources) {
        if (resource.Type == type && resource.Name == name && resource.Language == language) {
            return &resource;
        }
    }
    return nullptr;
}

std::vector<std::uint16_t> TPeResources::Languages(const ResourceName& type,
                                                   const ResourceName& name) const {
    std::vector<std::uint16_t> languages;
    for (const TPeResource& resource : FResources) {
        if (resource.Type == type && resource.Name == name) {
            languages.push_back(resource.Language);
        }
    }
    return languages;
}

void TPeResources::Set(TPeResource resource) {
    for (TPeResource& existing : FResources) {
        if (existing.Type == resource.Type && existing.Name == resource.Name &&
            existing.Language == resource.Language) {
            // A replaced resource keeps its place in the list.
            existing = std::move(resource);
            return;
        }
    }
    FResources.push_back(std::move(resource));
}

bool TPeResources::Remove(const ResourceName& type, const ResourceName& name,
                          std::uint16_t language) {
    // Erases each match, so duplicates read from a file go together.
    return std::erase_if(FResources, [&](const TPeResource& resource) {
               return resource.Type == type && resource.Name == name &&
                      resource.Language == language;
           }) != 0;
}

std::vector<std::byte> TPeResources::WriteInto(std::span<const std::byte> file) const {
    std::vector<std::byte> out;
    try {
        const ByteReader reader(file);
        const PeHeaders pe = ReadHeaders(reader);
        const auto layout = ReadImageLayout(file);
        // Must come before the file is cut at `layout->end` below.
        if (!layout || layout->end > file.size()) {
            throw EPeResourceError("the executable is truncated");
        }
        if (pe.directoryCount <= ResourceDirectory) {
            throw EPeResourceError("the executable has no entry for resources in its headers");
        }
        // New contents would invalidate the signature, and the certificate table is found by a
        // file offset that growth would make wrong.
        if (pe.directoryCount > CertificateDirectory &&
            reader.U32(pe.Directory(CertificateDirectory) + 4) != 0) {
            throw EPeResourceError(
                "the executable is signed; change its resources before signing it");
        }
        const std::uint64_t optional = pe.optionalHeader;
        const std::uint32_t sectionAlignment = reader.U32(optional + SectionAlignmentField);
        const std::uint32_t fileAlignment = reader.U32(optional + FileAlignmentField);
        // The format allows powers of two up to 64 KiB; a larger one would
        // make the rewritten file gigabytes long.
        if (fileAlignment > 0x10000 || (fileAlignment & (fileAlignment - 1)) != 0) {
            throw EPeResourceError("the executable's file alignment is damaged");
        }
        const std::uint32_t headersSize = reader.U32(optional + SizeOfHeadersField);
        const std::uint32_t oldRva = reader.U32(pe.Directory(ResourceDirectory));

        // Holds pointers into FResources and sorts the entries the way the tables need them.
        TypeMap types;
        for (const TPeResource& resource : FResources) {
            // A damaged file may list one resource twice; the first one is
            // the one Find answers, so it is the one kept.
            types[resource.Type][resource.Name].try_emplace(resource.Language, &resource);
        }

        const Section* current = nullptr;
        for (const Section& section : pe.sections) {
            // The old section is reused only if the tree starts exactly at its beginning, since
            // everything before the tree in that section would be overwritten.
            if (oldRva != 0 && section.virtualAddress == oldRva) {
                current = &section;
            }
        }
        std::uint64_t virtualEnd = 0;
        std::uint64_t rawEnd = headersSize;
        for (const Section& section : pe.sections) {
            virtualEnd = std::max(virtualEnd, section.VirtualEnd());
            rawEnd =
                std::max<std::uint64_t>(rawEnd, std::uint64_t{section.rawOffset} + section.rawSize);
        }
        // Whatever follows the image, such as an archive. It is carried over unchanged behind the
        // rewritten image.
        const std::span<const std::byte> appended = file.subspan(layout->end);

        std::vector<std::byte> tree;
        std::uint64_t treeRva = 0;
        if (current != nullptr) {
            tree = SerialiseTree(types, current->virtualAddress);
            // In place the tree must fit the section's bytes in the file and
            // its address range, which ends where the next section may begin.
            const std::uint32_t mappedSize =
                current->virtualSize != 0 ? current->virtualSize : current->rawSize;
            const bool fitsInPlace = tree.size() <= current->rawSize &&
                                     tree.size() <= AlignUp(mappedSize, sectionAlignment);
            // Last both in memory and in the file: nothing behind the section has a fixed place,
            // so it may grow.
            const bool isLast = current->VirtualEnd() == virtualEnd &&
                                std::uint64_t{current->rawOffset} + current->rawSize == layout->end;
            if (fitsInPlace || isLast) {
                treeRva = current->virtualAddress;
                const std::uint64_t rawSize =
                    fitsInPlace ? current->rawSize : AlignUp(tree.size(), fileAlignment);
                out.assign(file.begin(), file.begin() + current->rawOffset);
                out.insert(out.end(), tree.begin(), tree.end());
                // Pads the tree with zeros, either to the old raw size or to the next file
                // alignment boundary.
                out.resize(current->rawOffset + rawSize);
                if (!fitsInPlace) {
                    // Only growth changes the raw size and the image size. A tree of 0x1800 bytes
                    // at 0x5000 with an alignment of 0x1000 gives an image size of 0x7000.
                    Put32(out, current->header + 16, rawSize);
                    Put32(out, optional + SizeOfImageField,
                          AlignUp(treeRva + tree.size(), sectionAlignment));
                }
                // A shrunken tree keeps the address range the section had, so
                // that a later, larger one still fits there.
                Put32(out, current->header + 8,
                      fitsInPlace ? std::max<std::uint64_t>(current->virtualSize, tree.size())
                                  : tree.size());
                if (!fitsInPlace) {
                    out.insert(out.end(), appended.begin(), appended.end());
                } else {
                    // In place, the raw size is unchanged, so everything after the section is
                    // copied to the same offsets as before.
                    out.insert(out.end(), file.begin() + current->rawOffset + current->rawSize,
                               file.end());
                }
            }
        }
        // Still 0 when there was no section to reuse, or when it was too small and others follow
        // it.
        if (treeRva == 0) {
            // A new last section; the old one stays where it is, unused,
            // since the sections after it cannot move.
            const std::uint64_t header = pe.sectionTable + pe.sections.size() * SectionHeaderSize;
            // The new header must end before the first section's bytes. Sections without bytes in
            // the file are passed over, as their offset says nothing about the room.
            std::uint64_t firstRaw = headersSize;
            for (const Section& section : pe.sections) {
                if (section.rawSize != 0) {
                    firstRaw = std::min<std::uint64_t>(firstRaw, section.rawOffset);
                }
            }
            // With the table at 0x1F8 and three sections, the new header takes 0x270 to 0x298,
            // which fits below a first section at 0x400.
            if (header + SectionHeaderSize > firstRaw) {
                throw EPeResourceError("the executable's headers have no room for another section");
            }
            if (pe.sections.size() >= 0xFFFF) {
                throw EPeResourceError("the executable has too many sections");
            }
            // The first aligned address behind all sections, so the new one overlaps none of them
            // in memory.
            treeRva = AlignUp(virtualEnd, sectionAlignment);
            if (treeRva > UINT32_MAX) {
                throw EPeResourceError("the executable's address space is full");
            }
            // Serialised only now because the data entries depend on `treeRva`.
            tree = SerialiseTree(types, static_cast<std::uint32_t>(treeRva));
            // An image end of 0x2E10 with an alignment of 0x200 puts the section at 0x3000; the
            // gap is filled with zeros.
            const std::uint64_t rawOffset = AlignUp(layout->end, fileAlignment);
            const std::uint64_t rawSize = AlignUp(tree.size(), fileAlignment);
            if (rawOffset + rawSize > UINT32_MAX) {
                throw EPeResourceError("the executable would grow too large");
            }
            out.assign(file.begin(), file.begin() + layout->end);
            out.resize(rawOffset);
            out.insert(out.end(), tree.begin(), tree.end());
            out.resize(rawOffset + rawSize);
            std::memcpy(out.data() + header, ".rsrc\0\0\0", 8);
            Put32(out, header + 8, tree.size());
            Put32(out, header + 12, treeRva);
            Put32(out, header + 16, rawSize);
            Put32(out, header + 20, rawOffset);
            // Clears the relocation and line number fields, since the copied header area may hold
            // other bytes there.
            for (std::uint64_t field = 24; field < 36; field += 4) {
                Put32(out, header + field, 0);
            }
            Put32(out, header + 36, ResourceSectionFlags);
            Put16(out, pe.fileHeader + 2, pe.sections.size() + 1);
            Put32(out, optional + SizeOfImageField,
                  AlignUp(treeRva + tree.size(), sectionAlignment));
            Put32(out, optional + SizeOfInitializedDataField,
                  reader.U32(optional + SizeOfInitializedDataField) + rawSize);
            out.insert(out.end(), appended.begin(), appended.end());
        }
        Put32(out, pe.Directory(ResourceDirectory), treeRva);
        Put32(out, pe.Directory(ResourceDirectory) + 4, tree.size());
        // Must be the last change, because the checksum covers the whole file, appended bytes
        // included.
        Put32(out, optional + CheckSumField, ComputePeChecksum(out));
    } catch (const EOutOfBounds&) {
        throw EPeResourceError("the executable is truncated or its headers are damaged");
    }
    // Sections that overlap in a damaged file could make the new tree read
    // back as other bytes: what is written must read back as this tree.
    const TPeResources written = Read(out);
    for (const TPeResource& resource : FResources) {
        const TPeResource* back = written.Find(resource.Type, resource.Name, resource.Language);
        if (back == nullptr ||
            back->Data != Find(resource.Type, resource.Name, resource.Language)->Data) {
            throw EPeResourceError(
                "the executable's sections overlap; its resources cannot be rewritten");
        }
    }
    return out;
}

std::uint32_t ComputePeChecksum(std::span<const std::byte> file) {
    // Stays at this value when the file is too short for a signature offset. No even position
    // equals it or the wrapped value 1, so no word is skipped then.
    std::uint64_t checksumAt = UINT64_MAX;
    try {
        const ByteReader reader(file);
        const std::uint64_t signature = reader.U32(0x3C);
        // The signature takes 4 bytes and the COFF header 20, so with 0x80 at 0x3C the field lies
        // at 0xD8.
        checksumAt = signature + 4 + 20 + CheckSumField;
    } catch (const EOutOfBounds&) {
    }
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < file.size(); i += 2) {
        // The field's own four bytes are left out, so its old value does not influence the result.
        if (i == checksumAt || i == checksumAt + 2) {
            continue;
        }
        std::uint64_t word = std::to_integer<std::uint64_t>(file[i]);
        // In a file of odd length the last byte counts as a word with a zero high byte.
        if (i + 1 < file.size()) {
            word |= std::to_integer<std::uint64_t>(file[i + 1]) << 8;
        }
        sum += word;
        // Adds the carry back in at the low end: 0xFFFF + 2 = 0x10001 becomes 2.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    // The format adds the file length to the folded sum, so the result can exceed 16 bits.
    return static_cast<std::uint32_t>(sum + file.size());
}

} // namespace Vantrel::Archive
