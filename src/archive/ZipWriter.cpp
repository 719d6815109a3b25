/*
 * Writes a ZIP archive front to back, without ever seeking in the target. Both AddEntry forms hand
 * WriteEntry a way to fetch content; it writes the local header, the stored and possibly encrypted
 * data and a descriptor, then remembers the entry in entries_. Finish turns that list into the
 * central directory and the end records, after which no entry can be added. Output goes through
 * Write, whose running count written_ supplies every offset recorded.
 */
#include "archive/ZipWriter.hpp"

#include "archive/PkwareCipher.hpp"
#include "archive/ZipFormat.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <random>

namespace Vantrel::Archive {

using namespace ZipFormat;

namespace {

constexpr std::size_t ChunkSize = 256 * 1024;

// Little-endian record fields, gathered before they are written.
class Record {
  public:
    Record& U16(std::uint64_t value) { return Put(value, 2); }
    Record& U32(std::uint64_t value) { return Put(value, 4); }
    Record& U64(std::uint64_t value) { return Put(value, 8); }
    Record& Text(std::string_view text) {
        for (const char c : text) {
            bytes_.push_back(static_cast<std::byte>(c));
        }
        return *this;
    }
    Record& Append(const Record& other) {
        bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
        return *this;
    }
    std::span<const std::byte> Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

  private:
    // Puts the lowest byte first whatever the machine's own order: 0x04034B50 in four bytes
    // becomes 50 4B 03 04. Higher bits that do not fit the width are dropped, so callers must pass
    // values that fit or clamp them first.
    Record& Put(std::uint64_t value, unsigned width) {
        for (unsigned i = 0; i < width; ++i) {
            bytes_.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    std::vector<std::byte> bytes_;
};

// `saturate` forces the marker even for a small value, because a reader looks for a 64-bit value
// in the extra field only where the 32-bit one is saturated.
std::uint32_t Clamp32(std::uint64_t value, bool saturate) {
    return saturate || value >= Saturated32 ? Saturated32 : static_cast<std::uint32_t>(value);
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

DosDateTime ToDosDateTime(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto day = floor<days>(when);
    const year_month_day date(day);
    const hh_mm_ss clock(floor<seconds>(when - day));
    const int year = static_cast<int>(date.year());
    // The year has seven bits counted from 1980, so 2107 is the last that fits; a time outside
    // gives the default value.
    if (year < 1980 || year > 2107) {
        return {};
    }
    DosDateTime result;
    // The day takes 5 bits, the month 4 and the year 7. For 15 March 2024 this is 44 * 512 + 3 *
    // 32 + 15 = 22639.
    result.date = static_cast<std::uint16_t>(((year - 1980) << 9) |
                                             (static_cast<unsigned>(date.month()) << 5) |
                                             static_cast<unsigned>(date.day()));
    // Seconds are kept in steps of two: 13:45:31 becomes 13 * 2048 + 45 * 32 + 15 = 28079, which
    // reads back as 13:45:30. The clock is taken as it stands, with no time zone applied.
    result.time =
        static_cast<std::uint16_t>((clock.hours().count() << 11) | (clock.minutes().count() << 5) |
                                   (clock.seconds().count() / 2));
    return result;
}

TZipWriter::TZipWriter(std::ostream& target, ZipWriterOptions options)
    : target_(target), options_(std::move(options)) {}

void TZipWriter::Write(std::span<const std::byte> bytes) {
    target_.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    if (!target_) {
        throw EZipWriteError("cannot write the archive");
    }
    // Counted only after a successful write, and used in place of the target's own position, so
    // offsets are relative to where the archive begins.
    written_ += bytes.size();
}

template <typename ReadChunk>
void TZipWriter::WriteEntry(std::string_view name, std::uint64_t size, DosDateTime modified,
                            EntryCipher cipher, ReadChunk&& readChunk,
                            const ProgressCallback& progress) {
    if (finished_) {
        throw EZipWriteError("the archive is already finished");
    }
    // The records hold the name's length in 16 bits.
    if (name.empty() || name.size() > Saturated16) {
        throw EZipWriteError("invalid entry name");
    }
    const bool encrypted = !options_.password.empty() && cipher == EntryCipher::ArchivePassword;
    const std::uint64_t compressedSize = size + (encrypted ? PkwareCipher::HeaderSize : 0);
    // Has to be settled before the local header is written, since it fixes the width of the
    // descriptor's sizes. Testing the compressed size covers the content size too, which is never
    // larger here.
    const bool zip64 = options_.forceZip64 || compressedSize >= Saturated32;

    // Built before anything is written, while written_ is still the offset where the local header
    // will begin. The checksum is filled in after the content has passed.
    WrittenEntry entry{std::string(name),
                       static_cast<std::uint16_t>(FlagDataDescriptor |
                                                  (encrypted ? FlagEncrypted : 0) |
                                                  (IsAscii(name) ? 0 : FlagUtf8Name)),
                       modified,
                       0,
                       compressedSize,
                       size,
                       written_,
                       zip64};

    // With a data descriptor the local header carries no sizes or CRC; a
    // ZIP64 entry still announces itself with saturated sizes.
    Record local;
    local.U32(LocalHeaderSignature)
        .U16(zip64 ? VersionNeededZip64 : VersionNeededDefault)
        .U16(entry.flags)
        .U16(MethodStored)
        .U16(modified.time)
        .U16(modified.date)
        .U32(0)
        .U32(zip64 ? Saturated32 : 0)
        .U32(zip64 ? Saturated32 : 0)
        .U16(name.size())
        .U16(zip64 ? 20 : 0)
        .Text(name);
    // Two 8-byte sizes behind a 4-byte field header give the 20 bytes announced above; the sizes
    // stay zero because the descriptor carries them.
    if (zip64) {
        local.U16(Zip64ExtraField).U16(16).U64(0).U64(0);
    }
    Write(local.Bytes());

    std::optional<PkwareCipher> keys;
    if (encrypted) {
        // The cipher's state runs on from the header into the content, so the same object must
        // encrypt both, in this order.
        keys.emplace(options_.password);
        std::array<std::byte, PkwareCipher::HeaderSize> header;
        std::random_device random;
        for (auto& b : header) {
            b = static_cast<std::byte>(random() & 0xFF);
        }
        // With a data descriptor, the check byte is the time's high byte.
        header.back() = static_cast<std::byte>(modified.time >> 8);
        keys->Encrypt(header);
        Write(header);
    }

    uLong crc = crc32_z(0, nullptr, 0);
    // No larger than the content needs. 600 KiB goes out as 256, 256 and 88 KiB; an empty entry
    // gets an empty buffer and the loop never runs.
    std::vector<std::byte> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, size)));
    for (std::uint64_t done = 0; done < size;) {
        const auto length =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - done));
        const std::span<std::byte> part(chunk.data(), length);
        readChunk(part);
        // Taken before encryption, which overwrites the chunk in place: the recorded checksum is
        // that of the plain content.
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(part.data()), part.size());
        if (keys) {
            keys->Encrypt(part);
        }
        Write(part);
        done += length;
        if (progress) {
            progress(done);
        }
    }
    entry.crc32 = static_cast<std::uint32_t>(crc);

    Record descriptor;
    descriptor.U32(DataDescriptorSignature).U32(entry.crc32);
    // The widths must match what the local header announced, as a reader goes by its saturated
    // sizes to tell 8-byte fields from 4-byte ones.
    if (zip64) {
        descriptor.U64(compressedSize).U64(size);
    } else {
        descriptor.U32(compressedSize).U32(size);
    }
    Write(descriptor.Bytes());
    // Only a completed entry is listed, so one whose content could not be read does not appear in
    // the central directory.
    entries_.push_back(std::move(entry));
}

void TZipWriter::AddEntry(std::string_view name, std::istream& content, std::uint64_t size,
                          DosDateTime modified, const ProgressCallback& progress,
                          EntryCipher cipher) {
    WriteEntry(
        name, size, modified, cipher,
        [&](std::span<std::byte> part) {
            content.read(reinterpret_cast<char*>(part.data()),
                         static_cast<std::streamsize>(part.size()));
            // The size is already part of the entry's layout, so a short stream cannot be
            // accepted. Anything the stream holds beyond `size` is left unread.
            if (static_cast<std::size_t>(content.gcount()) != part.size()) {
                throw EZipWriteError("cannot read the content of " + std::string(name) +
                                     ": it is shorter than announced");
            }
        },
        progress);
}

void TZipWriter::AddEntry(std::string_view name, std::span<const std::byte> content,
                          DosDateTime modified, EntryCipher cipher) {
    // WriteEntry asks for parts in order and without gaps, so a running offset is all that is
    // needed to find the next one.
    std::size_t offset = 0;
    WriteEntry(name, content.size(), modified, cipher,
               [&](std::span<std::byte> part) {
                   std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(offset), part.size(),
                               part.begin());
                   offset += part.size();
               },
               {});
}

void TZipWriter::WriteCentralDirectory() {
    const std::uint64_t directoryOffset = written_;
    for (const WrittenEntry& entry : entries_) {
        // Judged apart from the entry's sizes: a small entry that starts beyond 4 GiB needs only
        // its offset widened.
        const bool offsetSaturated = options_.forceZip64 || entry.localHeaderOffset >= Saturated32;
        Record extra;
        if (entry.zip64) {
            // The content size comes first here, the reverse of the header's fields. Only values
            // saturated in the header are included, since a reader takes them by order. With sizes
            // and offset that makes 24 bytes, or 28 with the field's own header.
            extra.U64(entry.size).U64(entry.compressedSize);
        }
        if (offsetSaturated) {
            extra.U64(entry.localHeaderOffset);
        }
        Record header;
        header.U32(CentralHeaderSignature)
            .U16(entry.zip64 || offsetSaturated ? VersionNeededZip64 : VersionNeededDefault)
            .U16(entry.zip64 || offsetSaturated ? VersionNeededZip64 : VersionNeededDefault)
            .U16(entry.flags)
            .U16(MethodStored)
            .U16(entry.modified.time)
            .U16(entry.modified.date)
            .U32(entry.crc32)
            .U32(Clamp32(entry.compressedSize, entry.zip64))
            .U32(Clamp32(entry.size, entry.zip64))
            .U16(entry.name.size())
            .U16(extra.Size() == 0 ? 0 : extra.Size() + 4)
            .U16(0) // comment
            .U16(0) // disk
            .U16(0) // internal attributes
            .U32(0) // external attributes
            .U32(Clamp32(entry.localHeaderOffset, offsetSaturated))
            .Text(entry.name);
        if (extra.Size() != 0) {
            header.U16(Zip64ExtraField).U16(extra.Size()).Append(extra);
        }
        Write(header.Bytes());
    }
    // Measured before the end records are written, which are not part of the directory.
    const std::uint64_t directorySize = written_ - directoryOffset;
    const bool zip64 = options_.forceZip64 || entries_.size() >= Saturated16 ||
                       directoryOffset >= Saturated32 || directorySize >= Saturated32;
    if (zip64) {
        // The locator must point at the ZIP64 end record, so its offset is kept before it is
        // written.
        const std::uint64_t record = written_;
        Record end64;
        // The size recorded leaves out the signature and this field itself: 56 - 12 = 44.
        end64.U32(Zip64EndOfCentralDirectorySignature)
            .U64(Zip64EndOfCentralDirectorySize - 12)
            .U16(VersionNeededZip64)
            .U16(VersionNeededZip64)
            .U32(0)
            .U32(0)
            .U64(entries_.size())
            .U64(entries_.size())
            .U64(directorySize)
            .U64(directoryOffset);
        Record locator;
        locator.U32(Zip64LocatorSignature).U32(0).U64(record).U32(1);
        Write(end64.Bytes());
        Write(locator.Bytes());
    }
    // With ZIP64 the count is saturated even for a few entries, which sends readers to the 64-bit
    // count.
    const auto count = static_cast<std::uint16_t>(
        zip64 ? Saturated16 : std::min<std::size_t>(entries_.size(), Saturated16));
    Record end;
    end.U32(EndOfCentralDirectorySignature)
        .U16(0)
        .U16(0)
        .U16(count)
        .U16(count)
        .U32(Clamp32(directorySize, zip64))
        .U32(Clamp32(directoryOffset, zip64))
        .U16(0);
    Write(end.Bytes());
}

void TZipWriter::Finish() {
    if (finished_) {
        return;
    }
    WriteCentralDirectory();
    finished_ = true;
    // The stream may still be holding bytes back, so a failure to write them can show only after
    // the flush.
    target_.flush();
    if (!target_) {
        throw EZipWriteError("cannot write the archive");
    }
}

} // namespace Vantrel::Archive
