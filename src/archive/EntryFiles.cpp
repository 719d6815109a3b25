/*
 * Streams an archive entry into a file through a bounded buffer, and compares a file on disk with
 * an entry's recorded size and CRC-32. For writing, the entry is opened before the replacement is
 * begun, chunks pass from the reader to the replacement, and Commit runs once the reader has
 * reported its end without an error. An earlier return leaves the replacement uncommitted.
 */
#include "archive/EntryFiles.hpp"

#include "archive/ZipEntryReader.hpp"
#include "platform/MappedFile.hpp"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace Vantrel::Archive {

namespace {

constexpr std::size_t ChunkSize = 256 * 1024;

} // namespace

TEntryFileResult ExtractEntryToFile(const TZipArchive& archive, std::size_t index,
                                    const std::string& path, Platform::LinkAtTarget link,
                                    Platform::NewFileRuns runs) {
    TZipEntryReader reader;
    if (const ExtractResult opened = TZipEntryReader::Open(archive, index, reader);
        opened != ExtractResult::Extracted) {
        return {opened, {}};
    }
    Platform::Result<Platform::FileReplacement> replacement =
        Platform::FileReplacement::Begin(path, link, runs);
    if (!replacement) {
        return {ExtractResult::WriteFailed, replacement.ErrorMessage()};
    }
    // The extra byte keeps the buffer from being empty when the entry is: a size of 0 gives 1
    // byte, a size of 10 gives 11.
    std::vector<std::byte> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, reader.Size() + 1)));
    for (;;) {
        std::size_t read = 0;
        if (const ExtractResult result = reader.Read(chunk, read);
            result != ExtractResult::Extracted) {
            return {result, {}};
        }
        if (read == 0) {
            break;
        }
        if (const Platform::Result<void> written =
                replacement.Value().Write({reinterpret_cast<const char*>(chunk.data()), read});
            !written) {
            return {ExtractResult::WriteFailed, written.ErrorMessage()};
        }
    }
    if (const Platform::Result<void> committed = replacement.Value().Commit(); !committed) {
        return {ExtractResult::WriteFailed, committed.ErrorMessage()};
    }
    return {};
}

bool FileMatchesEntry(const std::string& path, const ZipEntry& entry) {
    const Platform::MappedFile file = Platform::MappedFile::Open(path);
    if (!file || file.Bytes().size() != entry.uncompressedSize) {
        return false;
    }
    const auto bytes = file.Bytes();
    // The call with a null buffer returns zlib's starting value. crc32_z takes a size_t length,
    // where crc32 takes a narrower uInt.
    const auto crc =
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return static_cast<std::uint32_t>(crc) == entry.crc32;
}

} // namespace Vantrel::Archive
