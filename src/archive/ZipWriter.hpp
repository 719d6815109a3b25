#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {

// Writing the archive failed: the target stream refused bytes, or a
// source did not deliver the size announced for it.
class EZipWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct DosDateTime {
    std::uint16_t time = 0;
    std::uint16_t date = (1 << 5) | 1; // 1980-01-01, the earliest the format holds
};

DosDateTime ToDosDateTime(std::chrono::system_clock::time_point when);

// How one entry is stored: encrypted with the archive's password (when it
// has one), or plain, for content that is read straight from the archive's
// bytes (large media, WebAssembly), which then needs no cipher pass.
enum class EntryCipher { ArchivePassword, Plain };

struct ZipWriterOptions {
    // Empty: entries are not encrypted.
    std::string password;
    // ZIP64 records for every entry and the directory, even when small.
    bool forceZip64 = false;
};

// Writes a ZIP archive the way packaged applications carry it: every entry
// stored, encrypted with traditional PKWARE encryption when a password is
// given (flags 0x0009: encrypted, sizes and CRC in a data descriptor after
// the data, so each entry is written in one pass), version needed 20, and
// ZIP64 records only where sizes or offsets need them. Offsets count from
// the first byte written, so the archive can follow other bytes in the
// same stream.
class TZipWriter {
  public:
    // Called with the number of content bytes written so far in the current entry.
    using ProgressCallback = std::function<void(std::uint64_t bytesWritten)>;

    TZipWriter(std::ostream& target, ZipWriterOptions options);

    // Adds an entry whose `size` bytes are read from `content`.
    void AddEntry(std::string_view name, std::istream& content, std::uint64_t size,
                  DosDateTime modified = {}, const ProgressCallback& progress = {},
                  EntryCipher cipher = EntryCipher::ArchivePassword);
    void AddEntry(std::string_view name, std::span<const std::byte> content,
                  DosDateTime modified = {}, EntryCipher cipher = EntryCipher::ArchivePassword);

    // Writes the central directory; the archive is complete afterwards.
    void Finish();

    std::uint64_t BytesWritten() const { return written_; }

  private:
    struct WrittenEntry {
        std::string name;
        std::uint16_t flags;
        DosDateTime modified;
        std::uint32_t crc32;
        std::uint64_t compressedSize;
        std::uint64_t size;
        std::uint64_t localHeaderOffset;
        bool zip64;
    };

    template <typename ReadChunk>
    void WriteEntry(std::string_view name, std::uint64_t size, DosDateTime modified,
                    EntryCipher cipher, ReadChunk&& readChunk, const ProgressCallback& progress);
    void WriteCentralDirectory();
    void Write(std::span<const std::byte> bytes);

    std::ostream& target_;
    ZipWriterOptions options_;
    std::uint64_t written_ = 0;
    std::vector<WrittenEntry> entries_;
    bool finished_ = false;
};

} // namespace Vantrel::Archive
