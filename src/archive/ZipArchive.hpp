#pragma once

#include "platform/MappedFile.hpp"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {

// The archive's central directory cannot be read.
class EZipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ZipEntry {
    std::string name; // as stored, "/" between folders; UTF-8 when so flagged
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t modifiedTime = 0; // MS-DOS format
    std::uint16_t modifiedDate = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;

    bool IsDirectory() const { return !name.empty() && name.back() == '/'; }
    bool IsEncrypted() const;
};

enum class ExtractResult {
    Extracted,
    NotFound,
    UnsupportedMethod,
    WrongPassword,
    Damaged,
    ChecksumMismatch,
    WriteFailed,
};

std::string_view DescribeExtractResult(ExtractResult result);

// A ZIP archive opened from bytes in memory: the archive handle through which
// every entry of a packaged application is read. Reads stored and deflated
// entries, traditional PKWARE encryption, data descriptors and ZIP64. Every
// offset and length taken from the archive is checked against its bytes, so
// a damaged archive gives errors, never reads outside them.
class TZipArchive {
  public:
    TZipArchive();
    TZipArchive(TZipArchive&&) noexcept;
    TZipArchive& operator=(TZipArchive&&) noexcept;
    ~TZipArchive();

    // Used to decrypt every entry extracted later; may be set before or
    // after the stream.
    void SetPassword(std::string password);
    const std::string& Password() const { return password_; }

    // Open the archive held by `bytes` and read its central directory. Throw
    // EZipError when it cannot be read, leaving the handle empty.
    // Borrowed: the caller keeps the bytes alive as long as the handle.
    void SetStream(std::span<const std::byte> bytes);
    // Owned.
    void SetStream(std::vector<std::byte> bytes);
    // A mapped file whose archive is the `length` bytes at `offset` (an
    // executable with an appended archive); the handle keeps the mapping.
    void SetStream(Platform::MappedFile file, std::uint64_t offset, std::uint64_t length);

    std::size_t Count() const { return records_.size(); }
    // The entry at `index` (below Count()), read from the central directory
    // on each call: opening reads no more of an entry than its lookup needs.
    ZipEntry Entry(std::size_t index) const;
    // Every entry, in the directory's order; made on the first call.
    const std::vector<ZipEntry>& Entries() const;

    // The name of the entry at `index` (below Count()), as Entry gives it,
    // without a copy: a view into the archive's bytes, valid while the
    // handle holds them.
    std::string_view EntryName(std::size_t index) const;

    // Index of the entry named `name`, or -1. Letters A to Z match a to z;
    // every other character, "/" included, must match exactly.
    int FindFile(std::string_view name) const;

    // Writes the decrypted content of entry `name` to `target` at its current
    // position. Never throws: a missing name writes nothing, and a failure
    // leaves in `target` what was written before it. Entries up to a few
    // megabytes are checked whole before anything is written.
    void ExtractToStream(std::string_view name, std::ostream& target) const noexcept;

    // The same for the entry at `index`, saying how it went.
    ExtractResult Extract(std::size_t index, std::ostream& target) const noexcept;

    // The same, appending to `target`: no string stream needed to hold an
    // entry in memory.
    void ExtractToString(std::string_view name, std::string& target) const noexcept;
    ExtractResult Extract(std::size_t index, std::string& target) const noexcept;

    // Where an entry lies in the archive: its local header and its data,
    // as offsets from the archive's start; none when they do not fit in it.
    struct DataRange {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };
    std::optional<DataRange> EntryDataRange(std::size_t index) const noexcept;

    struct TCipherCheckpoints;

  private:
    friend class TZipEntryReader;

    void Open(std::span<const std::byte> bytes);

    std::string password_;
    // What holds the bytes (an owned copy or a mapping), shared with the
    // entry readers so that they outlive the handle safely; empty when the
    // bytes are borrowed.
    std::shared_ptr<const void> storage_;
    // The same, when it is a mapped file.
    std::shared_ptr<const Platform::MappedFile> mapping_;
    std::shared_ptr<TCipherCheckpoints> checkpoints_;
    std::span<const std::byte> bytes_;
    // Where each entry's central directory record starts, in order.
    std::vector<std::uint64_t> records_;
    // Added to every recorded local header offset (see the directory's base).
    std::uint64_t base_ = 0;
    // Every entry's hash of its name with letters A to Z lowered, above
    // its index, in ascending order: eight bytes an entry, written in
    // sequence when the archive opens.
    std::vector<std::uint64_t> index_;
    struct TEntryList;
    std::shared_ptr<TEntryList> entryList_;
};

} // namespace Vantrel::Archive
