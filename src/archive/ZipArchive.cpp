#include "archive/ZipArchive.hpp"

#include "archive/ByteReader.hpp"
#include "archive/PkwareCipher.hpp"
#include "archive/ZipFormat.hpp"
#include "shared/Unicode.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>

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

// Info-ZIP keeps the UTF-8 name of an entry whose stored name is not
// flagged as UTF-8 in an extra field, valid while its CRC matches that name.
void ApplyUnicodePathExtra(const ByteReader& extra, ZipEntry& entry) {
    if (extra.Size() < 5 || extra.U8(0) != 1) {
        return;
    }
    const auto* name = reinterpret_cast<const Bytef*>(entry.name.data());
    if (extra.U32(1) == crc32_z(0, name, entry.name.size())) {
        const auto utf8 = extra.Bytes(5, extra.Size() - 5);
        entry.name.assign(reinterpret_cast<const char*>(utf8.data()), utf8.size());
    }
}

ZipEntry ReadCentralHeader(const ByteReader& archive, std::uint64_t at, std::uint64_t& next) {
    if (archive.U32(at) != CentralHeaderSignature) {
        throw EZipError("damaged central directory: bad entry signature");
    }
    ZipEntry entry;
    entry.flags = archive.U16(at + 8);
    entry.method = archive.U16(at + 10);
    entry.modifiedTime = archive.U16(at + 12);
    entry.modifiedDate = archive.U16(at + 14);
    entry.crc32 = archive.U32(at + 16);
    entry.compressedSize = archive.U32(at + 20);
    entry.uncompressedSize = archive.U32(at + 24);
    const std::uint16_t nameLength = archive.U16(at + 28);
    const std::uint16_t extraLength = archive.U16(at + 30);
    const std::uint16_t commentLength = archive.U16(at + 32);
    entry.localHeaderOffset = archive.U32(at + 42);

    const auto name = archive.Bytes(at + CentralHeaderSize, nameLength);
    entry.name.assign(reinterpret_cast<const char*>(name.data()), name.size());

    const bool sizeSaturated = entry.uncompressedSize == Saturated32;
    const bool compressedSaturated = entry.compressedSize == Saturated32;
    const bool offsetSaturated = entry.localHeaderOffset == Saturated32;
    const ByteReader extras(archive.Bytes(at + CentralHeaderSize + nameLength, extraLength));
    for (std::uint64_t field = 0; field + 4 <= extras.Size();) {
        const std::uint16_t id = extras.U16(field);
        const ByteReader data(extras.Bytes(field + 4, extras.U16(field + 2)));
        if (id == Zip64ExtraField) {
            ApplyZip64Extra(data, entry, sizeSaturated, compressedSaturated, offsetSaturated);
        } else if (id == UnicodePathExtraField && (entry.flags & FlagUtf8Name) == 0) {
            ApplyUnicodePathExtra(data, entry);
        }
        field += 4 + data.Size();
    }
    next = at + CentralHeaderSize + nameLength + extraLength + commentLength;
    return entry;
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

// Receives an entry's content: either collected and checked before it is
// written, or written as it comes for large entries.
class EntrySink {
  public:
    EntrySink(EntryTarget& target, const ZipEntry& entry)
        : target_(target), entry_(entry), collect_(entry.uncompressedSize <= VerifiedWholeLimit) {
        if (collect_) {
            collected_.reserve(static_cast<std::size_t>(entry.uncompressedSize));
        }
    }

    // Damaged when the entry would grow past its recorded size.
    ExtractResult Write(const std::byte* data, std::size_t size) {
        if (size > entry_.uncompressedSize - written_) {
            return ExtractResult::Damaged;
        }
        written_ += size;
        crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(data), size);
        if (collect_) {
            collected_.insert(collected_.end(), data, data + size);
            return ExtractResult::Extracted;
        }
        return Emit(data, size);
    }

    ExtractResult Finish() {
        if (written_ != entry_.uncompressedSize) {
            return ExtractResult::Damaged;
        }
        if (crc_ != entry_.crc32) {
            return ExtractResult::ChecksumMismatch;
        }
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
    const ZipEntry& entry_;
    bool collect_;
    std::vector<std::byte> collected_;
    std::uint64_t written_ = 0;
    uLong crc_ = crc32_z(0, nullptr, 0);
};

class Inflater {
  public:
    Inflater() {
        // Negative window bits: raw deflate data, as ZIP stores it.
        ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
    }
    ~Inflater() {
        if (ok_) {
            inflateEnd(&stream_);
        }
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    ExtractResult Feed(std::span<const std::byte> input, EntrySink& sink) {
        if (!ok_) {
            return ExtractResult::Damaged;
        }
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(input.data()));
        stream_.avail_in = static_cast<uInt>(input.size());
        std::array<std::byte, ChunkSize> output;
        while (stream_.avail_in > 0 && !finished_) {
            stream_.next_out = reinterpret_cast<Bytef*>(output.data());
            stream_.avail_out = static_cast<uInt>(output.size());
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) {
                return ExtractResult::Damaged;
            }
            finished_ = status == Z_STREAM_END;
            const std::size_t produced = output.size() - stream_.avail_out;
            if (const auto result = sink.Write(output.data(), produced);
                result != ExtractResult::Extracted) {
                return result;
            }
        }
        return ExtractResult::Extracted;
    }

    bool Finished() const { return finished_; }

  private:
    z_stream stream_{};
    bool ok_ = false;
    bool finished_ = false;
};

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
TZipArchive::~TZipArchive() = default;

void TZipArchive::SetPassword(std::string password) {
    password_ = std::move(password);
}

void TZipArchive::SetStream(std::span<const std::byte> bytes) {
    ownedBytes_.clear();
    mappedFile_ = {};
    Open(bytes);
}

void TZipArchive::SetStream(std::vector<std::byte> bytes) {
    mappedFile_ = {};
    ownedBytes_ = std::move(bytes);
    Open(ownedBytes_);
}

void TZipArchive::SetStream(Platform::MappedFile file, std::uint64_t offset, std::uint64_t length) {
    ownedBytes_.clear();
    mappedFile_ = std::move(file);
    const auto whole = mappedFile_.Bytes();
    Open(offset <= whole.size() && length <= whole.size() - offset
             ? whole.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length))
             : std::span<const std::byte>{});
}

void TZipArchive::Open(std::span<const std::byte> bytes) {
    bytes_ = {};
    entries_.clear();
    index_.clear();
    try {
        const ByteReader archive(bytes);
        const CentralDirectory directory = ReadCentralDirectoryLocation(archive);
        std::vector<ZipEntry> entries;
        entries.reserve(static_cast<std::size_t>(directory.entryCount));
        const std::uint64_t directoryEnd = directory.offset + directory.size;
        std::uint64_t at = directory.offset;
        for (std::uint64_t i = 0; i < directory.entryCount; ++i) {
            if (at >= directoryEnd) {
                throw EZipError("damaged central directory: fewer entries than recorded");
            }
            entries.push_back(ReadCentralHeader(archive, at, at));
            entries.back().localHeaderOffset =
                SaturatingAdd(entries.back().localHeaderOffset, directory.base);
        }
        std::unordered_map<std::string, std::size_t> index;
        index.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            index.try_emplace(Shared::Unicode::AsciiLowerCase(entries[i].name), i);
        }
        entries_ = std::move(entries);
        index_ = std::move(index);
        bytes_ = bytes;
    } catch (const EOutOfBounds&) {
        throw EZipError("damaged ZIP archive: a record runs past its end");
    }
}

int TZipArchive::FindFile(std::string_view name) const {
    const auto found = index_.find(Shared::Unicode::AsciiLowerCase(name));
    return found == index_.end() ? -1 : static_cast<int>(found->second);
}

namespace {

ExtractResult ExtractEntry(std::span<const std::byte> bytes, const ZipEntry& entry,
                           const std::string& password, EntryTarget& target) noexcept {
    try {
        if ((entry.flags & FlagStrongEncryption) != 0 ||
            (entry.method != MethodStored && entry.method != MethodDeflated)) {
            return ExtractResult::UnsupportedMethod;
        }
        const ByteReader archive(bytes);
        const std::uint64_t local = entry.localHeaderOffset;
        if (archive.U32(local) != LocalHeaderSignature) {
            return ExtractResult::Damaged;
        }
        const std::uint16_t localFlags = archive.U16(local + 6);
        const std::uint16_t localTime = archive.U16(local + 10);
        const std::uint64_t dataStart =
            local + LocalHeaderSize + archive.U16(local + 26) + archive.U16(local + 28);
        if (!archive.Contains(dataStart, entry.compressedSize)) {
            return ExtractResult::Damaged;
        }
        auto data = archive.Bytes(dataStart, entry.compressedSize);

        std::optional<PkwareCipher> cipher;
        if (entry.IsEncrypted()) {
            if (data.size() < PkwareCipher::HeaderSize) {
                return ExtractResult::Damaged;
            }
            cipher.emplace(password);
            std::array<std::byte, PkwareCipher::HeaderSize> header;
            std::copy_n(data.begin(), header.size(), header.begin());
            cipher->Decrypt(header);
            // The last header byte repeats the CRC's high byte, or the
            // time's when the sizes follow the data; writers differ on which.
            const auto check = std::to_integer<std::uint8_t>(header.back());
            const bool timeChecked =
                (localFlags & FlagDataDescriptor) != 0 && check == (localTime >> 8);
            if (check != (entry.crc32 >> 24) && !timeChecked) {
                return ExtractResult::WrongPassword;
            }
            data = data.subspan(PkwareCipher::HeaderSize);
        }
        if (entry.method == MethodStored && data.size() != entry.uncompressedSize) {
            return ExtractResult::Damaged;
        }

        EntrySink sink(target, entry);
        Inflater inflater;
        std::vector<std::byte> chunk(ChunkSize);
        for (std::size_t at = 0; at < data.size(); at += ChunkSize) {
            const std::size_t size = std::min(ChunkSize, data.size() - at);
            std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), size, chunk.begin());
            const std::span<std::byte> plain(chunk.data(), size);
            if (cipher) {
                cipher->Decrypt(plain);
            }
            const ExtractResult result = entry.method == MethodStored
                                             ? sink.Write(plain.data(), plain.size())
                                             : inflater.Feed(plain, sink);
            if (result != ExtractResult::Extracted) {
                return result;
            }
        }
        if (entry.method == MethodDeflated && !inflater.Finished() && entry.uncompressedSize != 0) {
            return ExtractResult::Damaged;
        }
        return sink.Finish();
    } catch (const std::bad_alloc&) {
        return ExtractResult::WriteFailed;
    } catch (...) {
        // A target stream that throws on failure, or an out-of-bounds read.
        return target.Failed() ? ExtractResult::WriteFailed : ExtractResult::Damaged;
    }
}

} // namespace

void TZipArchive::ExtractToStream(std::string_view name, std::ostream& target) const noexcept {
    const int index = FindFile(name);
    if (index >= 0) {
        Extract(static_cast<std::size_t>(index), target);
    }
}

ExtractResult TZipArchive::Extract(std::size_t index, std::ostream& target) const noexcept {
    if (index >= entries_.size()) {
        return ExtractResult::NotFound;
    }
    StreamTarget stream(target);
    return ExtractEntry(bytes_, entries_[index], password_, stream);
}

void TZipArchive::ExtractToString(std::string_view name, std::string& target) const noexcept {
    const int index = FindFile(name);
    if (index >= 0) {
        Extract(static_cast<std::size_t>(index), target);
    }
}

ExtractResult TZipArchive::Extract(std::size_t index, std::string& target) const noexcept {
    if (index >= entries_.size()) {
        return ExtractResult::NotFound;
    }
    StringTarget text(target);
    return ExtractEntry(bytes_, entries_[index], password_, text);
}

} // namespace Vantrel::Archive
