/*
 * Serves one entry's content from any position with two cursors: dataPosition_ counts bytes taken
 * from the archive, position_ counts content delivered. Open checks the entry's records and hands
 * over a reader only once it is complete. Read goes through ReadStored or ReadDeflated, and both
 * take their bytes from ConsumeData, which copies and decrypts them. Seek sets the cursors
 * directly for plain stored content; otherwise it restarts, adopts a recorded cipher state or
 * reads on through Skip. A failure met while reading stays in failure_ and answers later calls of
 * Seek and Read.
 */
#include "archive/ZipEntryReader.hpp"

#include "archive/ByteReader.hpp"
#include "archive/CipherCheckpoints.hpp"
#include "archive/ZipFormat.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace Vantrel::Archive {

using namespace ZipFormat;

namespace {

constexpr std::size_t InputChunkSize = 64 * 1024;

std::uint32_t UpdateCrc(std::uint32_t crc, std::span<const std::byte> bytes) {
    // zlib answers its initial value for no buffer at all, whatever `crc`.
    if (bytes.empty()) {
        return crc;
    }
    return static_cast<std::uint32_t>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Deflate's best ratio: a compressed byte stands for at most this many.
constexpr std::uint64_t MaximumDeflateExpansion = 1032;

// Whether the sizes the entry's own records give (the local header, or the
// data descriptor after the data) are those of the central directory, which
// the reader goes by. Records that disagree are the mark of a damaged or
// crafted archive.
bool RecordedSizesAgree(const ByteReader& bytes, const ZipEntry& entry, std::uint64_t local,
                        std::uint64_t dataStart) {
    // The fixed part of a local header holds the compressed size at byte 18 and the content size
    // at byte 22, both 32 bits wide.
    const std::uint64_t localCompressed = bytes.U32(local + 18);
    const std::uint64_t localSize = bytes.U32(local + 22);
    // One saturated field is enough to mark the entry as ZIP64, which also decides below whether
    // the descriptor's sizes are 8 or 4 bytes wide.
    const bool zip64 = localCompressed == Saturated32 || localSize == Saturated32;
    if ((bytes.U16(local + 6) & FlagDataDescriptor) == 0) {
        return zip64 ||
               (localCompressed == entry.compressedSize && localSize == entry.uncompressedSize);
    }
    // The descriptor follows the data, and its signature is optional. With data at 100 and 50
    // compressed bytes, a signed descriptor has its signature at 150, the CRC at 154 and the sizes
    // from 158; an unsigned one has the CRC at 150 and the sizes from 154.
    std::uint64_t at = SaturatingAdd(dataStart, entry.compressedSize);
    if (bytes.Contains(at, 4) && bytes.U32(at) == DataDescriptorSignature) {
        at += 4;
    }
    at += 4; // the CRC
    if (zip64) {
        return bytes.U64(at) == entry.compressedSize && bytes.U64(at + 8) == entry.uncompressedSize;
    }
    return bytes.U32(at) == entry.compressedSize && bytes.U32(at + 4) == entry.uncompressedSize;
}

} // namespace

// Raw deflate data, as ZIP stores it, inflated a buffer at a time from
// input that has been decrypted already.
class TZipEntryReader::Inflater {
  public:
    Inflater() {
        // Negative window bits tell zlib to expect no zlib or gzip header or trailer, so the
        // checksum is left to the reader.
        ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
        input_.resize(InputChunkSize);
    }
    ~Inflater() {
        if (ok_) {
            inflateEnd(&stream_);
        }
    }
    // zlib's internal state points back to its z_stream, so the stream must keep its address. The
    // reader holds the inflater by pointer, which lets the reader itself be moved.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool Reset() {
        // Input left from before the restart must be dropped, since the reader starts again at the
        // first data byte and would otherwise feed stale bytes first.
        stream_.avail_in = 0;
        finished_ = false;
        return ok_ && inflateReset(&stream_) == Z_OK;
    }

    bool NeedsInput() const { return stream_.avail_in == 0; }
    bool Finished() const { return finished_; }

    // Space for the next input, to be decrypted in place before Supply.
    std::span<std::byte> InputSpace() { return input_; }
    void Supply(std::size_t size) {
        stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
        stream_.avail_in = static_cast<uInt>(size);
    }

    // Inflates into `output`; false when the data is damaged.
    bool Inflate(std::span<std::byte> output, std::size_t& produced) {
        produced = 0;
        if (!ok_) {
            return false;
        }
        if (finished_ || output.empty()) {
            return true;
        }
        stream_.next_out = reinterpret_cast<Bytef*>(output.data());
        // zlib counts output in 32 bits, so a larger buffer is only partly filled by one call;
        // ReadDeflated calls again for the rest.
        stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(output.size(), UINT32_MAX));
        const int status = inflate(&stream_, Z_NO_FLUSH);
        produced = static_cast<std::size_t>(reinterpret_cast<std::byte*>(stream_.next_out) -
                                            output.data());
        if (status == Z_STREAM_END) {
            finished_ = true;
            return true;
        }
        // Z_BUF_ERROR only says no progress was possible: more input is due.
        return status == Z_OK || status == Z_BUF_ERROR;
    }

  private:
    z_stream stream_{};
    std::vector<std::byte> input_;
    bool ok_ = false;
    bool finished_ = false;
};

// These are defined here because Inflater is complete only in this file, and the unique_ptr that
// holds it needs the full type to destroy it.
TZipEntryReader::TZipEntryReader() = default;
TZipEntryReader::TZipEntryReader(TZipEntryReader&&) noexcept = default;
TZipEntryReader& TZipEntryReader::operator=(TZipEntryReader&&) noexcept = default;
TZipEntryReader::~TZipEntryReader() = default;

ExtractResult TZipEntryReader::Open(const TZipArchive& archive, std::size_t index,
                                    TZipEntryReader& reader) noexcept {
    if (index >= archive.Count()) {
        return ExtractResult::NotFound;
    }
    try {
        const ZipEntry entry = archive.Entry(index);
        // Refused before any data is looked at: neither the cipher nor the inflater here could
        // make sense of such an entry.
        if ((entry.flags & FlagStrongEncryption) != 0 ||
            (entry.method != MethodStored && entry.method != MethodDeflated)) {
            return ExtractResult::UnsupportedMethod;
        }
        const ByteReader bytes(archive.bytes_);
        const std::uint64_t local = entry.localHeaderOffset;
        if (bytes.U32(local) != LocalHeaderSignature) {
            return ExtractResult::Damaged;
        }
        const std::uint16_t localFlags = bytes.U16(local + 6);
        const std::uint16_t localTime = bytes.U16(local + 10);
        // The name and extra field lengths are read from the local header, as they may differ from
        // those in the central directory. A header at 1000 with a 5-byte name and a 20-byte extra
        // field puts the data at 1000 + 30 + 5 + 20 = 1055.
        const std::uint64_t dataStart =
            local + LocalHeaderSize + bytes.U16(local + 26) + bytes.U16(local + 28);
        if (!bytes.Contains(dataStart, entry.compressedSize)) {
            return ExtractResult::Damaged;
        }
        auto data = bytes.Bytes(dataStart, entry.compressedSize);

        std::optional<PkwareCipher> cipher;
        if (entry.IsEncrypted()) {
            if (data.size() < PkwareCipher::HeaderSize) {
                return ExtractResult::Damaged;
            }
            cipher.emplace(archive.password_);
            std::array<std::byte, PkwareCipher::HeaderSize> header;
            // The header is decrypted in a copy because the archive's bytes are read-only.
            // Decrypting it also advances the cipher to the state in which the content begins.
            std::copy_n(data.begin(), header.size(), header.begin());
            cipher->Decrypt(header);
            // The last header byte repeats the CRC's high byte, or the
            // time's when the sizes follow the data; writers differ on which.
            const auto check = std::to_integer<std::uint8_t>(header.back());
            const bool timeChecked =
                (localFlags & FlagDataDescriptor) != 0 && check == (localTime >> 8);
            // One byte is compared, so a wrong password can pass by chance. The content then comes
            // out garbled, which is left to the inflater and the checksum to notice.
            if (check != (entry.crc32 >> 24) && !timeChecked) {
                return ExtractResult::WrongPassword;
            }
            data = data.subspan(PkwareCipher::HeaderSize);
        }
        if (!RecordedSizesAgree(bytes, entry, local, dataStart)) {
            return ExtractResult::Damaged;
        }
        // Stored content is as long as its data once the encryption header is cut off. ReadStored
        // relies on this equality: it bounds its copies by size_ alone.
        if (entry.method == MethodStored && data.size() != entry.uncompressedSize) {
            return ExtractResult::Damaged;
        }
        // More content than the data could inflate to.
        if (entry.method == MethodDeflated &&
            entry.uncompressedSize >
                SaturatingMultiply(SaturatingAdd(data.size(), 1), MaximumDeflateExpansion)) {
            return ExtractResult::Damaged;
        }

        // Everything is set on a local reader first, so the caller's reader is untouched if a
        // later step fails or throws.
        TZipEntryReader opened;
        opened.storage_ = archive.storage_;
        opened.checkpoints_ = archive.checkpoints_;
        opened.data_ = data;
        opened.index_ = index;
        opened.method_ = entry.method;
        opened.crc32_ = entry.crc32;
        opened.size_ = entry.uncompressedSize;
        // This is the state after the encryption header, so a restart need not decrypt the header
        // again.
        opened.startCipher_ = cipher;
        if (entry.uncompressedSize > LargeEntrySize) {
            opened.releasedMapping_ = archive.mapping_;
        }
        if (entry.method == MethodDeflated) {
            opened.inflater_ = std::make_unique<Inflater>();
        }
        opened.Restart();
        if (opened.failure_ != ExtractResult::Extracted) {
            return opened.failure_;
        }
        // Decrypt records a state only on reaching a later multiple of the interval, so the one
        // for content position 0 has to be recorded here.
        if (cipher && entry.method == MethodStored) {
            opened.checkpoints_->Record(index, 0, *cipher);
        }
        reader = std::move(opened);
        return ExtractResult::Extracted;
    } catch (const std::bad_alloc&) {
        return ExtractResult::WriteFailed;
    } catch (...) {
        return ExtractResult::Damaged;
    }
}

void TZipEntryReader::RecordStatesAhead() const {
    // StartRecordingAhead comes last so that it is called only for an entry that qualifies; a
    // false answer means there is nothing to start.
    if (!startCipher_ || method_ != MethodStored || size_ <= LargeEntrySize ||
        !checkpoints_->StartRecordingAhead(index_)) {
        return;
    }
    // The thread gets a reader of its own, with separate cursors and cipher, so this one can go on
    // being used meanwhile. The shared members are held jointly, and no inflater is needed since
    // the entry is stored.
    TZipEntryReader ahead;
    ahead.storage_ = storage_;
    ahead.releasedMapping_ = releasedMapping_;
    ahead.checkpoints_ = checkpoints_;
    ahead.data_ = data_;
    ahead.index_ = index_;
    ahead.method_ = method_;
    ahead.crc32_ = crc32_;
    ahead.size_ = size_;
    ahead.startCipher_ = startCipher_;
    ahead.Restart();
    std::thread([ahead = std::move(ahead)]() mutable {
        // Interval by interval, each move starting from the furthest state
        // any reader has recorded meanwhile.
        while (ahead.Position() < ahead.Size() && !ahead.checkpoints_->stopping) {
            // The next multiple above the position, or the entry's end: from 0 this is 1 MiB, from
            // 1.5 MiB it is 2 MiB. Moving in short steps also lets the stopping flag be noticed
            // between them.
            const std::uint64_t next = std::min(
                (ahead.Position() / CheckpointInterval + 1) * CheckpointInterval, ahead.Size());
            if (ahead.Seek(next) != ExtractResult::Extracted) {
                return;
            }
        }
    }).detach();
}

void TZipEntryReader::Restart() {
    // Cipher, cursors, checksum and inflater go back together; leaving one behind would pair the
    // first data bytes with a later state.
    cipher_ = startCipher_;
    dataPosition_ = 0;
    position_ = 0;
    runningCrc_ = 0;
    if (inflater_ && !inflater_->Reset()) {
        failure_ = ExtractResult::Damaged;
    }
}

void TZipEntryReader::Decrypt(std::span<std::byte> bytes, std::uint64_t at) {
    if (!cipher_) {
        return;
    }
    // In deflated data a cipher state alone is no place to resume, because the inflater's window
    // would be missing, so none are recorded.
    if (method_ != MethodStored) {
        cipher_->Decrypt(bytes);
        return;
    }
    // Stored: content positions are data positions, so the state is kept at
    // each interval passed.
    while (!bytes.empty()) {
        // Always above `at`, even when `at` is itself a multiple, so each pass makes progress.
        // With `at` at 1500000 and 700000 bytes to decrypt, the boundary is 2097152: the first
        // part is 597152 bytes, state 2 is recorded, and the remaining 102848 bytes follow.
        const std::uint64_t boundary = (at / CheckpointInterval + 1) * CheckpointInterval;
        const auto part =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), boundary - at));
        cipher_->Decrypt(bytes.first(part));
        bytes = bytes.subspan(part);
        at += part;
        if (at == boundary) {
            checkpoints_->Record(index_, at / CheckpointInterval, *cipher_);
        }
    }
}

ExtractResult TZipEntryReader::Seek(std::uint64_t position) noexcept {
    if (failure_ != ExtractResult::Extracted) {
        return failure_;
    }
    // Refused without setting failure_, so the reader stays where it was and can still be used.
    if (position > size_) {
        return ExtractResult::Damaged;
    }
    try {
        if (method_ == MethodStored && !cipher_) {
            position_ = dataPosition_ = position;
            // The checksum covers content read in order from the start, so after a jump elsewhere
            // there is none to compare at the end.
            runningCrc_ = position == 0 ? std::optional<std::uint32_t>(0) : std::nullopt;
            return ExtractResult::Extracted;
        }
        std::uint64_t at = 0;
        const std::optional<PkwareCipher> known =
            method_ == MethodStored
                ? checkpoints_->Nearest(index_, position, CheckpointInterval, at)
                : std::nullopt;
        // A recorded state is taken when moving back, or when it lies ahead of the current
        // position. At 10 MiB with a state known at 9 MiB, a seek to 9.5 MiB adopts it and skips
        // half a mebibyte, while a seek to 10.5 MiB just reads on. A state at 0 is left to
        // Restart, which also starts the checksum anew.
        if (known && at > 0 && (position < position_ || at > position_)) {
            cipher_ = known;
            position_ = dataPosition_ = at;
            runningCrc_.reset();
        } else if (position < position_) {
            Restart();
            if (failure_ != ExtractResult::Extracted) {
                return failure_;
            }
        }
        // Content decrypted or inflated on from the start keeps its checksum.
        return Skip(position - position_);
    } catch (...) {
        return failure_ = ExtractResult::Damaged;
    }
}

ExtractResult TZipEntryReader::Skip(std::uint64_t count) {
    // Skipped content is really read, in pieces of up to 16 KiB, because the cipher and the
    // inflater can only advance through the bytes before the target.
    std::array<std::byte, 16 * 1024> scratch;
    while (count > 0) {
        std::size_t read = 0;
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(count, scratch.size()));
        if (const ExtractResult result = Read(std::span(scratch).first(want), read);
            result != ExtractResult::Extracted) {
            return result;
        }
        if (read == 0) {
            return failure_ = ExtractResult::Damaged;
        }
        count -= read;
    }
    return ExtractResult::Extracted;
}

ExtractResult TZipEntryReader::Read(std::span<std::byte> buffer, std::size_t& read) noexcept {
    read = 0;
    if (failure_ != ExtractResult::Extracted) {
        return failure_;
    }
    try {
        const std::uint64_t left = size_ - position_;
        // Cut to what is left of the entry, so the two read methods can treat the buffer's size as
        // the exact amount to deliver.
        buffer =
            buffer.first(static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left)));
        const ExtractResult result =
            method_ == MethodStored ? ReadStored(buffer, read) : ReadDeflated(buffer, read);
        if (result != ExtractResult::Extracted) {
            return failure_ = result;
        }
        if (runningCrc_) {
            runningCrc_ = UpdateCrc(*runningCrc_, buffer.first(read));
        }
        position_ += read;
        // Reaching the end triggers the final checks at once, so the caller learns of a bad
        // checksum from the read that delivers the last bytes. A read of an empty entry comes here
        // too.
        return position_ == size_ ? CheckEnd() : ExtractResult::Extracted;
    } catch (...) {
        return failure_ = ExtractResult::Damaged;
    }
}

ExtractResult TZipEntryReader::ReadRest(std::string& target) noexcept {
    try {
        const std::size_t start = target.size();
        target.resize(start + static_cast<std::size_t>(size_ - position_));
        // Taken after the resize, which may move the string's characters; an earlier view would
        // point at freed memory.
        const auto rest = std::as_writable_bytes(std::span(target)).subspan(start);
        std::size_t done = 0;
        // At least one read, so an empty rest is checked too.
        do {
            std::size_t read = 0;
            if (const ExtractResult result = Read(rest.subspan(done), read);
                result != ExtractResult::Extracted) {
                return result;
            }
            if (read == 0 && done < rest.size()) {
                return failure_ = ExtractResult::Damaged;
            }
            done += read;
        } while (done < rest.size());
        return ExtractResult::Extracted;
    } catch (const std::bad_alloc&) {
        // Nothing has been read when the resize fails, so failure_ is left alone and the position
        // still holds.
        return ExtractResult::WriteFailed;
    }
}

void TZipEntryReader::ConsumeData(std::span<std::byte> into) {
    // The caller must ask for no more than the data still holds. ReadStored has this from Read's
    // limit, and SupplyInput takes the smaller of its space and the rest.
    const std::span<const std::byte> part =
        data_.subspan(static_cast<std::size_t>(dataPosition_), into.size());
    std::memcpy(into.data(), part.data(), part.size());
    // Released only after the copy, as the bytes are needed until then; decryption works on the
    // copy.
    if (releasedMapping_) {
        releasedMapping_->ReleasePages(part);
    }
    // Needs the position from before the advance below, since Decrypt places its recorded states
    // by it.
    Decrypt(into, dataPosition_);
    dataPosition_ += into.size();
}

ExtractResult TZipEntryReader::ReadStored(std::span<std::byte> buffer, std::size_t& read) {
    ConsumeData(buffer);
    read = buffer.size();
    return ExtractResult::Extracted;
}

bool TZipEntryReader::SupplyInput() {
    if (dataPosition_ == data_.size()) {
        return false;
    }
    const std::span<std::byte> space = inflater_->InputSpace();
    const auto size = static_cast<std::size_t>(
        std::min<std::uint64_t>(space.size(), data_.size() - dataPosition_));
    ConsumeData(space.first(size));
    inflater_->Supply(size);
    return true;
}

ExtractResult TZipEntryReader::ReadDeflated(std::span<std::byte> buffer, std::size_t& read) {
    while (read < buffer.size()) {
        if (inflater_->NeedsInput() && !SupplyInput()) {
            // The data ends before the recorded size.
            return ExtractResult::Damaged;
        }
        std::size_t produced = 0;
        // A stream that ends without giving anything is shorter than the recorded size. Without
        // this test the loop would go round forever on a finished inflater.
        if (!inflater_->Inflate(buffer.subspan(read), produced) ||
            (produced == 0 && inflater_->Finished())) {
            return ExtractResult::Damaged;
        }
        read += produced;
    }
    return ExtractResult::Extracted;
}

ExtractResult TZipEntryReader::CheckEnd() {
    if (method_ == MethodDeflated && size_ != 0) {
        // The stream must end here: content past the recorded size, or data
        // that stops short of the stream's end, means a damaged entry.
        std::array<std::byte, 1> extra;
        while (!inflater_->Finished()) {
            std::size_t produced = 0;
            if ((inflater_->NeedsInput() && !SupplyInput()) ||
                !inflater_->Inflate(extra, produced) || produced != 0) {
                return failure_ = ExtractResult::Damaged;
            }
        }
    }
    // Skipped after a jump, when runningCrc_ is empty and the whole content was not seen in order.
    if (runningCrc_ && *runningCrc_ != crc32_) {
        return failure_ = ExtractResult::ChecksumMismatch;
    }
    return ExtractResult::Extracted;
}

} // namespace Vantrel::Archive
