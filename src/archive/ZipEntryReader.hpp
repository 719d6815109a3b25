#pragma once

#include "archive/PkwareCipher.hpp"
#include "archive/ZipArchive.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace Vantrel::Archive {

// Reads one entry of an archive from any position, straight from the
// archive's bytes: nothing is copied but what is asked for, so a page can
// play a video stored in the archive without the whole entry in memory.
// Stored entries are sliced in place; deflated ones are inflated as they are
// read, a move backwards inflating again from the start. Encrypted entries
// are decrypted from the cipher's state at the nearest point already passed
// (the cipher runs from an entry's start, so those points are kept for the
// archive's life and shared by every reader of the same entry).
// A large entry's pages of a mapped archive are given back once read, so
// reading it through does not keep it resident.
// A reader keeps the archive's bytes alive (unless the archive borrowed
// them) and may be used on another thread than the archive's, one thread at
// a time.
class TZipEntryReader {
  public:
    // Cipher states are kept at multiples of this many bytes of content.
    static constexpr std::uint64_t CheckpointInterval = 1024 * 1024;
    // Entries larger than this are large in the sense above.
    static constexpr std::uint64_t LargeEntrySize = 16 * CheckpointInterval;

    TZipEntryReader();
    TZipEntryReader(TZipEntryReader&&) noexcept;
    TZipEntryReader& operator=(TZipEntryReader&&) noexcept;
    ~TZipEntryReader();

    // Opens entry `index` of `archive`, positioned at its start. Fails as
    // extracting would (a missing entry, a method or password that does not
    // do, a local header that does not fit); `reader` is unchanged then.
    static ExtractResult Open(const TZipArchive& archive, std::size_t index,
                              TZipEntryReader& reader) noexcept;

    std::uint64_t Size() const { return size_; }
    std::uint64_t Position() const { return position_; }

    // Moves to `position`, at most Size().
    ExtractResult Seek(std::uint64_t position) noexcept;

    // For a large encrypted stored entry, starts recording its cipher states
    // ahead on a thread of its own, once for the archive's life, so that a
    // later seek far into it (a video's) finds one near; nothing otherwise.
    // Not for a reader that reads the entry through anyway: that would
    // decrypt it twice.
    void RecordStatesAhead() const;

    // Up to `buffer.size()` bytes from the position; `read` is 0 at the end.
    // Once the whole entry has been read from its start, the read that
    // reaches its end checks it against its recorded checksum and fails on
    // a mismatch, as does every read after it.
    ExtractResult Read(std::span<std::byte> buffer, std::size_t& read) noexcept;

    // Everything from the position to the end, appended to `target`, checked
    // as reads are.
    ExtractResult ReadRest(std::string& target) noexcept;

  private:
    class Inflater;

    ExtractResult ReadStored(std::span<std::byte> buffer, std::size_t& read);
    ExtractResult ReadDeflated(std::span<std::byte> buffer, std::size_t& read);
    bool SupplyInput();
    ExtractResult Skip(std::uint64_t count);
    ExtractResult CheckEnd();
    void Restart();
    void Decrypt(std::span<std::byte> bytes, std::uint64_t at);

    void ConsumeData(std::span<std::byte> into);

    std::shared_ptr<const void> storage_;
    std::shared_ptr<const Platform::MappedFile> releasedMapping_; // for large entries
    std::shared_ptr<TZipArchive::TCipherCheckpoints> checkpoints_;
    std::span<const std::byte> data_; // after the encryption header
    std::size_t index_ = 0;
    std::uint16_t method_ = 0;
    std::uint32_t crc32_ = 0;
    std::uint64_t size_ = 0;
    std::optional<PkwareCipher> startCipher_;
    std::optional<PkwareCipher> cipher_; // at dataPosition_
    std::uint64_t dataPosition_ = 0;     // bytes of data_ consumed
    std::uint64_t position_ = 0;         // bytes of content delivered
    std::unique_ptr<Inflater> inflater_;
    // The checksum of the content so far, while it has been read in order
    // from the start.
    std::optional<std::uint32_t> runningCrc_;
    ExtractResult failure_ = ExtractResult::Extracted;
};

} // namespace Vantrel::Archive
