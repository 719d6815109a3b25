#include "archive/ZipArchive.hpp"

#include "archive/ByteReader.hpp"
#include "archive/CipherCheckpoints.hpp"
#include "archive/ZipEntryReader.hpp"
#include "archive/ZipFormat.hpp"
#include "shared/Unicode.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>
#include <numeric>
#include <optional>
#include <ostream>
#include <utility>

namespace Vantrel::Archive {

using namespace ZipFormat;

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;
// Entries up to this size are verified before the first byte is written, so
// a damaged page or settings entry yields nothing rather than garbage.
constexpr std::uint64_t VerifiedWholeLimit = 8 * 1024 * 1024;

struct CentralDirectory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t entryCount = 0;
    // Added to every recorded offset: non-zero for an archive whose offsets
    // count from an earlier start, such as one appended after another.
    std::uint64_t base = 0;
};

std::uint64_t FindEndOfCentralDirectory(const ByteReader& archive) {
    if (archive.Size() < EndOfCentralDirectorySize) {
        throw EZipError("not a ZIP archive: too short");
    }
    const std::uint64_t last = archive.Size() - EndOfCentralDirectorySize;
    const std::uint64_t first = last > Saturated16 ? last - Saturated16 : 0;
    // The record whose comment ends exactly at the end of the archive; a
    // looser match only when there is none (bytes after the archive).
    std::uint64_t loose = UINT64_MAX;
    for (std::uint64_t at = last + 1; at-- > first;) {
        if (archive.U32(at) != EndOfCentralDirectorySignature) {
            continue;
        }
        const std::uint64_t end = at + EndOfCentralDirectorySize + archive.U16(at + 20);
        if (end == archive.Size()) {
            return at;
        }
        if (end < archive.Size() && loose == UINT64_MAX) {
            loose = at;
        }
    }
    if (loose == UINT64_MAX) {
        throw EZipError("not a ZIP archive: no end of central directory");
    }
    return loose;
}

CentralDirectory ReadCentralDirectoryLocation(const ByteReader& archive) {
    const std::uint64_t end = FindEndOfCentralDirectory(archive);
    CentralDirectory directory{archive.U32(end + 16), archive.U32(end + 12), archive.U16(end + 10)};
    std::uint64_t directoryLimit = end;

    if (end >= Zip64LocatorSize && archive.U32(end - Zip64LocatorSize) == Zip64LocatorSignature) {
        const std::uint64_t record = archive.U64(end - Zip64LocatorSize + 8);
        if (archive.U32(record) != Zip64EndOfCentralDirectorySignature) {
            throw EZipError("damaged ZIP64 end of central directory");
        }
        directory.entryCount = archive.U64(record + 32);
        directory.size = archive.U64(record + 40);
        directory.offset = archive.U64(record + 48);
        directoryLimit = std::min(record, end - Zip64LocatorSize);
    }
    if (directory.offset > directoryLimit || directory.size > directoryLimit - directory.offset) {
        throw EZipError("damaged central directory: it lies outside the archive");
    }
    const std::uint64_t actual = directoryLimit - directory.size;
    if (directory.entryCount != 0 && actual != directory.offset &&
        archive.U32(actual) == CentralHeaderSignature) {
        directory.base = actual - directory.offset;
        directory.offset = actual;
    }
    if (directory.entryCount > directory.size / CentralHeaderSize) {
        throw EZipError("damaged central directory: too many entries for its size");
    }
    return directory;
}

// A central directory record as read in place: the name is a view into
// the archive's bytes (or into its Unicode path extra field).
struct CentralRecord {
    ZipEntry fields; // every field but the name
    std::string_view name;
    std::uint64_t next = 0; // where the next record starts
};

void ApplyZip64Extra(const ByteReader& extra, ZipEntry& entry, bool sizeSaturated,
                     bool compressedSaturated, bool offsetSaturated) {
    std::uint64_t at = 0;
    if (sizeSaturated) {
        entry.uncompressedSize = extra.U64(at);
        at += 8;
    }
    if (compressedSaturated) {
        entry.compressedSize = extra.U64(at);
        at += 8;
    }
    if (offsetSaturated) {
        entry.localHeaderOffset = extra.U64(at);
    }
}

std::string_view AsText(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Info-ZIP keeps the UTF-8 name of an entry whose stored name is not
// flagged as UTF-8 in an extra field, valid while its CRC matches that name.
void ApplyUnicodePathExtra(const ByteReader& extra, std::string_view& name) {
    if (extra.Size() < 5 || extra.U8(0) != 1) {
        return;
    }
    const auto* stored = reinterpret_cast<const Bytef*>(name.data());
    if (extra.U32(1) == crc32_z(0, stored, name.size())) {
        name = AsText(extra.Bytes(5, extra.Size() - 5));
    }
}

// A field of a record whose bytes are known to be there, read in one load
// where the host's byte order is the format's: compilers do not always join
// the bytes of the general form into one.
template <typename Integer> Integer FieldAt(std::span<const std::byte> record, std::size_t at) {
    Integer value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, record.data() + at, sizeof value);
    } else {
        for (std::size_t i = 0; i < sizeof(Integer); ++i) {
            value |= static_cast<Integer>(std::to_integer<Integer>(record[at + i]) << (8 * i));
        }
    }
    return value;
}

// Calls `apply(id, data)` for every extra field of a record, in order.
template <typename Apply> void ForEachExtraField(const ByteReader& extras, Apply apply) {
    for (std::uint64_t field = 0; field + 4 <= extras.Size();) {
        const ByteReader data(extras.Bytes(field + 4, extras.U16(field + 2)));
        apply(extras.U16(field), data);
        field += 4 + data.Size();
    }
}

// The name of the record at `at`, whose fixed part is `fixed`, as a view
// into the archive's bytes. Read on every lookup and for every entry when
// an app's files are listed, so the extra fields are only looked through
// when they can hold the name.
std::string_view ReadCentralName(const ByteReader& archive, std::uint64_t at,
                                 std::span<const std::byte> fixed) {
    const auto nameLength = FieldAt<std::uint16_t>(fixed, 28);
    const auto extraLength = FieldAt<std::uint16_t>(fixed, 30);
    std::string_view name = AsText(archive.Bytes(at + CentralHeaderSize, nameLength));
    if (extraLength != 0 && (FieldAt<std::uint16_t>(fixed, 8) & FlagUtf8Name) == 0) {
        ForEachExtraField(
            ByteReader(archive.Bytes(at + CentralHeaderSize + nameLength, extraLength)),
            [&](std::uint16_t id, const ByteReader& data) {
                if (id == UnicodePathExtraField) {
                    ApplyUnicodePathExtra(data, name);
                }
            });
    }
    return name;
}

std::span<const std::byte> CentralRecordFixedPart(const ByteReader& archive, std::uint64_t at) {
    const std::span<const std::byte> fixed = archive.Bytes(at, CentralHeaderSize);
    if (FieldAt<std::uint32_t>(fixed, 0) != CentralHeaderSignature) {
        throw EZipError("damaged central directory: bad entry signature");
    }
    return fixed;
}

std::string_view ReadCentralName(const ByteReader& archive, std::uint64_t at) {
    return ReadCentralName(archive, at, CentralRecordFixedPart(archive, at));
}

CentralRecord ReadCentralRecord(const ByteReader& archive, std::uint64_t at) {
    // Read at every start for every entry: the fixed part is checked once
    // and its fields read in place.
    const std::span<const std::byte> fixed = CentralRecordFixedPart(archive, at);
    CentralRecord record;
    ZipEntry& entry = record.fields;
    entry.flags = FieldAt<std::uint16_t>(fixed, 8);
    entry.method = FieldAt<std::uint16_t>(fixed, 10);
    entry.modifiedTime = FieldAt<std::uint16_t>(fixed, 12);
    entry.modifiedDate = FieldAt<std::uint16_t>(fixed, 14);
    entry.crc32 = FieldAt<std::uint32_t>(fixed, 16);
    entry.compressedSize = FieldAt<std::uint32_t>(fixed, 20);
    entry.uncompressedSize = FieldAt<std::uint32_t>(fixed, 24);
    const auto nameLength = FieldAt<std::uint16_t>(fixed, 28);
    const auto extraLength = FieldAt<std::uint16_t>(fixed, 30);
    const auto commentLength = FieldAt<std::uint16_t>(fixed, 32);
    entry.localHeaderOffset = FieldAt<std::uint32_t>(fixed, 42);
    record.name = ReadCentralName(archive, at, fixed);

    const bool sizeSaturated = entry.uncompressedSize == Saturated32;
    const bool compressedSaturated = entry.compressedSize == Saturated32;
    const bool offsetSaturated = entry.localHeaderOffset == Saturated32;
    const ByteReader extras(archive.Bytes(at + CentralHeaderSize + nameLength, extraLength));
    if (extraLength != 0) {
        ForEachExtraField(extras, [&](std::uint16_t id, const ByteReader& data) {
            if (id == Zip64ExtraField) {
                ApplyZip64Extra(data, entry, sizeSaturated, compressedSaturated, offsetSaturated);
            }
        });
    }
    record.next = at + CentralHeaderSize + nameLength + extraLength + commentLength;
    return record;
}

// The eight bytes of `word` with the capitals A to Z lowered, all at once:
// a byte's high bit marks it as at least "A" and as no more than "Z".
constexpr std::uint64_t LowerAsciiCapitals(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    const std::uint64_t sevenBits = word & (0x7F * ones);
    const std::uint64_t atLeastA = sevenBits + (0x80 - 'A') * ones;
    const std::uint64_t beyondZ = sevenBits + (0x80 - 'Z' - 1) * ones;
    const std::uint64_t capitals = atLeastA & ~beyondZ & ~word & (0x80 * ones);
    return word | (capitals >> 2);
}

// The hash of a name's lookup key (letters A to Z as a to z, every other
// byte as itself), eight bytes a step: every entry's name is hashed at
// every start.
std::uint32_t HashName(std::string_view name) {
    constexpr std::uint64_t multiplier = 0xFF51AFD7ED558CCD;
    std::uint64_t hash = 0x9E3779B97F4A7C15 ^ name.size();
    // Lowering works byte by byte, so the host's byte order only changes
    // which hash a name gets, the same for every name.
    const auto mix = [&](std::uint64_t word) {
        hash = (hash ^ LowerAsciiCapitals(word)) * multiplier;
        hash ^= hash >> 32;
    };
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + at, 8);
        mix(word);
    }
    if (at < name.size()) {
        // The bytes left over as one word, read without going through
        // memory: copying them into a word and loading it stalls the load.
        std::uint64_t word = 0;
        if (name.size() >= 8) {
            std::memcpy(&word, name.data() + name.size() - 8, 8);
            const auto mixed = static_cast<unsigned>(8 * (8 - (name.size() - at)));
            word = std::endian::native == std::endian::little ? word >> mixed : word << mixed;
        } else {
            for (std::size_t i = 0; i < name.size(); ++i) {
                word |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
            }
        }
        mix(word);
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 29));
}

// Where an entry's content goes.
class EntryTarget {
  public:
    virtual ~EntryTarget() = default;
    virtual void Write(const std::byte* data, std::size_t size) = 0;
    virtual bool Failed() const = 0;
};

class StreamTarget final : public EntryTarget {
  public:
    explicit StreamTarget(std::ostream& stream) : stream_(stream) {}
    void Write(const std::byte* data, std::size_t size) override {
        stream_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool Failed() const override { return !stream_; }

  private:
    std::ostream& stream_;
};

class StringTarget final : public EntryTarget {
  public:
    explicit StringTarget(std::string& text) : text_(text) {}
    void Write(const std::byte* data, std::size_t size) override {
        text_.append(reinterpret_cast<const char*>(data), size);
    }
    bool Failed() const override { return false; }

  private:
    std::string& text_;
};

// Receives an entry's content: either collected and written once the reader
// has checked it whole, or written as it comes for large entries.
class EntrySink {
  public:
    EntrySink(EntryTarget& target, std::uint64_t size)
        : target_(target), collect_(size <= VerifiedWholeLimit) {
        if (collect_) {
            collected_.reserve(static_cast<std::size_t>(size));
        }
    }

    ExtractResult Write(const std::byte* data, std::size_t size) {
        if (collect_) {
            collected_.insert(collected_.end(), data, data + size);
            return ExtractResult::Extracted;
        }
        return Emit(data, size);
    }

    ExtractResult Finish() {
        return collect_ ? Emit(collected_.data(), collected_.size()) : ExtractResult::Extracted;
    }

  private:
    ExtractResult Emit(const std::byte* data, std::size_t size) {
        if (size != 0) {
            target_.Write(data, size);
        }
        return target_.Failed() ? ExtractResult::WriteFailed : ExtractResult::Extracted;
    }

    EntryTarget& target_;
    bool collect_;
    std::vector<std::byte> collected_;
};

// The index's keys, each entry's hash above its number, in ascending order:
// counted into buckets of a few by their leading bits, placed in one pass,
// and each bucket sorted in place. Every pass reads or writes in sequence
// or within a table that stays in the cache, where inserting the entries
// into a hash table would touch its memory at random.
std::vector<std::uint64_t> MakeIndex(const std::vector<std::uint32_t>& hashes) {
    const auto bucketBits = static_cast<unsigned>(std::bit_width(hashes.size() / 8));
    const auto bucket = [&](std::uint32_t hash) {
        return bucketBits == 0 ? 0 : hash >> (32 - bucketBits);
    };
    // Where each bucket ends, once its keys are placed.
    std::vector<std::uint32_t> ends((std::size_t{1} << bucketBits) + 1);
    for (const std::uint32_t hash : hashes) {
        ++ends[bucket(hash) + 1];
    }
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    std::vector<std::uint64_t> index(hashes.size());
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        index[ends[bucket(hashes[i])]++] = std::uint64_t{hashes[i]} << 32 | i;
    }
    for (std::size_t b = 0, first = 0; b + 1 < ends.size(); first = ends[b++]) {
        const std::size_t last = ends[b];
        if (last - first > 16) {
            // Only names made to share their leading hash bits come to this.
            std::sort(index.begin() + static_cast<std::ptrdiff_t>(first),
                      index.begin() + static_cast<std::ptrdiff_t>(last));
            continue;
        }
        for (std::size_t k = first + 1; k < last; ++k) {
            const std::uint64_t key = index[k];
            std::size_t to = k;
            for (; to > first && index[to - 1] > key; --to) {
                index[to] = index[to - 1];
            }
            index[to] = key;
        }
    }
    return index;
}

constexpr std::uint32_t KeyHash(std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32);
}
constexpr std::size_t KeyEntry(std::uint64_t key) {
    return static_cast<std::size_t>(key & UINT32_MAX);
}

// Two entries of one name are read differently by different tools (the
// runtime serves the first, an extracting tool keeps the last), so an
// archive that has them is taken as damaged.
[[noreturn]] void RefuseDuplicateName(std::string_view name) {
    throw EZipError("damaged central directory: two entries are named \"" +
                    Shared::Unicode::PrintableText(name) + "\"");
}

void RefuseDuplicateNames(const ByteReader& archive, const std::vector<std::uint64_t>& records,
                          const std::vector<std::uint64_t>& index) {
    // Only entries of one hash can share a name: nearly always there are
    // none, and the few there are (names that differ only in case among
    // them) are compared sorted by name, not each with every other.
    std::size_t duplicate = SIZE_MAX;
    std::vector<std::pair<std::string_view, std::size_t>> names;
    for (std::size_t first = 0, last = 0; first < index.size(); first = last) {
        for (last = first + 1; last < index.size() && KeyHash(index[last]) == KeyHash(index[first]);
             ++last) {
        }
        if (last - first == 1) {
            continue;
        }
        names.clear();
        for (std::size_t k = first; k < last; ++k) {
            const std::size_t entry = KeyEntry(index[k]);
            names.emplace_back(ReadCentralName(archive, records[entry]), entry);
        }
        std::sort(names.begin(), names.end());
        for (std::size_t k = 1; k < names.size(); ++k) {
            if (names[k].first == names[k - 1].first) {
                duplicate = std::min(duplicate, names[k].second);
            }
        }
    }
    // The same name as a reading in the directory's order finds first.
    if (duplicate != SIZE_MAX) {
        RefuseDuplicateName(ReadCentralName(archive, records[duplicate]));
    }
}

} // namespace

bool ZipEntry::IsEncrypted() const {
    return (flags & FlagEncrypted) != 0;
}

std::string_view DescribeExtractResult(ExtractResult result) {
    switch (result) {
    case ExtractResult::Extracted:
        return "extracted";
    case ExtractResult::NotFound:
        return "no such entry";
    case ExtractResult::UnsupportedMethod:
        return "unsupported compression or encryption method";
    case ExtractResult::WrongPassword:
        return "wrong password";
    case ExtractResult::Damaged:
        return "damaged entry";
    case ExtractResult::ChecksumMismatch:
        return "checksum mismatch (damaged entry or wrong password)";
    case ExtractResult::WriteFailed:
        return "cannot write the extracted content";
    }
    return "unknown result";
}

TZipArchive::TZipArchive() = default;
TZipArchive::TZipArchive(TZipArchive&&) noexcept = default;
TZipArchive& TZipArchive::operator=(TZipArchive&&) noexcept = default;
TZipArchive::~TZipArchive() {
    if (checkpoints_) {
        checkpoints_->stopping = true;
    }
}

void TZipArchive::SetPassword(std::string password) {
    password_ = std::move(password);
}

void TZipArchive::SetStream(std::span<const std::byte> bytes) {
    storage_.reset();
    mapping_.reset();
    Open(bytes);
}

void TZipArchive::SetStream(std::vector<std::byte> bytes) {
    auto owned = std::make_shared<const std::vector<std::byte>>(std::move(bytes));
    const std::span<const std::byte> span(*owned);
    storage_ = std::move(owned);
    mapping_.reset();
    Open(span);
}

void TZipArchive::SetStream(Platform::MappedFile file, std::uint64_t offset, std::uint64_t length) {
    auto mapped = std::make_shared<const Platform::MappedFile>(std::move(file));
    const auto whole = mapped->Bytes();
    storage_ = mapped;
    mapping_ = std::move(mapped);
    Open(offset <= whole.size() && length <= whole.size() - offset
             ? whole.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length))
             : std::span<const std::byte>{});
}

struct TZipArchive::TEntryList {
    std::once_flag made;
    std::vector<ZipEntry> entries;
};

void TZipArchive::Open(std::span<const std::byte> bytes) {
    if (checkpoints_) {
        checkpoints_->stopping = true;
    }
    bytes_ = {};
    records_.clear();
    index_.clear();
    base_ = 0;
    checkpoints_ = std::make_shared<TCipherCheckpoints>();
    entryList_ = std::make_shared<TEntryList>();
    try {
        const ByteReader archive(bytes);
        const CentralDirectory directory = ReadCentralDirectoryLocation(archive);
        if (directory.entryCount >= UINT32_MAX) {
            throw EZipError("damaged central directory: too many entries");
        }
        const auto count = static_cast<std::size_t>(directory.entryCount);
        std::vector<std::uint64_t> records;
        std::vector<std::uint32_t> hashes;
        records.reserve(count);
        hashes.reserve(count);
        const std::uint64_t directoryEnd = directory.offset + directory.size;
        std::uint64_t at = directory.offset;
        for (std::size_t i = 0; i < count; ++i) {
            if (at >= directoryEnd) {
                throw EZipError("damaged central directory: fewer entries than recorded");
            }
            // Every record is read whole here, so a damaged one fails the
            // opening, never a later lookup.
            const CentralRecord record = ReadCentralRecord(archive, at);
            hashes.push_back(HashName(record.name));
            records.push_back(at);
            at = record.next;
        }
        std::vector<std::uint64_t> index = MakeIndex(hashes);
        RefuseDuplicateNames(archive, records, index);
        records_ = std::move(records);
        index_ = std::move(index);
        base_ = directory.base;
        bytes_ = bytes;
    } catch (const EOutOfBounds&) {
        throw EZipError("damaged ZIP archive: a record runs past its end");
    }
}

ZipEntry TZipArchive::Entry(std::size_t index) const {
    const CentralRecord record = ReadCentralRecord(ByteReader(bytes_), records_.at(index));
    ZipEntry entry = record.fields;
    entry.name.assign(record.name);
    entry.localHeaderOffset = SaturatingAdd(entry.localHeaderOffset, base_);
    return entry;
}

const std::vector<ZipEntry>& TZipArchive::Entries() const {
    static const std::vector<ZipEntry> none;
    if (!entryList_) {
        return none;
    }
    std::call_once(entryList_->made, [this] {
        entryList_->entries.reserve(records_.size());
        for (std::size_t i = 0; i < records_.size(); ++i) {
            entryList_->entries.push_back(Entry(i));
        }
    });
    return entryList_->entries;
}

std::optional<TZipArchive::DataRange>
TZipArchive::EntryDataRange(std::size_t index) const noexcept {
    if (index >= records_.size()) {
        return std::nullopt;
    }
    try {
        const ZipEntry entry = Entry(index);
        const ByteReader bytes(bytes_);
        const std::uint64_t local = entry.localHeaderOffset;
        if (bytes.U32(local) != LocalHeaderSignature) {
            return std::nullopt;
        }
        const std::uint64_t dataStart =
            local + LocalHeaderSize + bytes.U16(local + 26) + bytes.U16(local + 28);
        if (!bytes.Contains(dataStart, entry.compressedSize)) {
            return std::nullopt;
        }
        return DataRange{local, dataStart + entry.compressedSize};
    } catch (const EOutOfBounds&) {
        return std::nullopt;
    }
}

std::string_view TZipArchive::EntryName(std::size_t index) const {
    return ReadCentralName(ByteReader(bytes_), records_.at(index));
}

int TZipArchive::FindFile(std::string_view name) const {
    const std::uint32_t hash = HashName(name);
    const ByteReader archive(bytes_);
    // The entries of one hash lie together, in the directory's order, so
    // the first of several entries of one name is the one found.
    for (auto key = std::lower_bound(index_.begin(), index_.end(), std::uint64_t{hash} << 32);
         key != index_.end() && KeyHash(*key) == hash; ++key) {
        const std::size_t entry = KeyEntry(*key);
        if (Shared::Unicode::AsciiEqualIgnoringCase(ReadCentralName(archive, records_[entry]),
                                                    name)) {
            return static_cast<int>(entry);
        }
    }
    return -1;
}

void TZipArchive::ExtractToStream(std::string_view name, std::ostream& target) const noexcept {
    const int index = FindFile(name);
    if (index >= 0) {
        Extract(static_cast<std::size_t>(index), target);
    }
}

namespace {

ExtractResult ExtractEntry(const TZipArchive& archive, std::size_t index,
                           EntryTarget& target) noexcept {
    try {
        TZipEntryReader reader;
        if (const ExtractResult opened = TZipEntryReader::Open(archive, index, reader);
            opened != ExtractResult::Extracted) {
            return opened;
        }
        EntrySink sink(target, reader.Size());
        std::vector<std::byte> chunk(ChunkSize);
        for (;;) {
            std::size_t read = 0;
            if (const ExtractResult result = reader.Read(chunk, read);
                result != ExtractResult::Extracted) {
                return result;
            }
            if (read == 0) {
                return sink.Finish();
            }
            if (const ExtractResult result = sink.Write(chunk.data(), read);
                result != ExtractResult::Extracted) {
                return result;
            }
        }
    } catch (const std::bad_alloc&) {
        return ExtractResult::WriteFailed;
    } catch (...) {
        // A target stream that throws on failure.
        return target.Failed() ? ExtractResult::WriteFailed : ExtractResult::Damaged;
    }
}

} // namespace

ExtractResult TZipArchive::Extract(std::size_t index, std::ostream& target) const noexcept {
    StreamTarget stream(target);
    return ExtractEntry(*this, index, stream);
}

void TZipArchive::ExtractToString(std::string_view name, std::string& target) const noexcept {
    const int index = FindFile(name);
    if (index >= 0) {
        Extract(static_cast<std::size_t>(index), target);
    }
}

ExtractResult TZipArchive::Extract(std::size_t index, std::string& target) const noexcept {
    StringTarget text(target);
    return ExtractEntry(*this, index, text);
}

} // namespace Vantrel::Archive
