#pragma once

#include "archive/ZipArchive.hpp"
#include "platform/FileOperations.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

// Archive entries as files on disk: written whole or not at all, and
// recognised again by their recorded size and checksum.
namespace Vantrel::Archive {

// How writing an entry to a file went: the reader's outcome, and the
// system's reason when the file could not be written (WriteFailed).
struct TEntryFileResult {
    ExtractResult result = ExtractResult::Extracted;
    std::string writeError;

    explicit operator bool() const { return result == ExtractResult::Extracted; }
};

// Replaces the file at `path` with the content of entry `index`, streamed
// through a buffer of a fixed size and checked against the entry's checksum
// before it takes the file's place: a damaged entry, a full disk or a crash
// leaves the file as it was.
TEntryFileResult ExtractEntryToFile(const TZipArchive& archive, std::size_t index,
                                    const std::string& path,
                                    Platform::LinkAtTarget link = Platform::LinkAtTarget::Follow,
                                    Platform::NewFileRuns runs = Platform::NewFileRuns::No);

// Whether the file at `path` holds the entry's content: its size and CRC-32
// are the ones the archive records for it. False when it cannot be read.
bool FileMatchesEntry(const std::string& path, const ZipEntry& entry);

} // namespace Vantrel::Archive
