#pragma once

#include "archive/ZipArchive.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Vtlpack {

// What `vtlpack extract` writes at most in all, unless the archive itself is
// larger: entries whose data do not overlap cannot grow past it much further.
inline constexpr std::uint64_t ExtractionLimit = 16ull * 1024 * 1024 * 1024;

// One entry to write: its name split into plain parts below the target.
struct PlannedWrite {
    std::size_t index = 0;
    std::vector<std::string> parts;
    bool folder = false;
};

// An entry left out, and why.
struct SkippedEntry {
    std::size_t index = 0;
    std::string reason;
};

struct ExtractionPlan {
    std::vector<PlannedWrite> writes;
    std::vector<SkippedEntry> skipped;
    std::uint64_t totalBytes = 0;
};

// Decides what extracting `archive` writes, before anything is written.
// Entries whose names could lead outside the target are skipped; an archive
// whose entries share data, or that would write more than the limit (the
// larger of ExtractionLimit and `archiveSize`), is refused whole with an
// EVtlpackError. Names in messages are printable (control characters
// escaped).
ExtractionPlan PlanExtraction(const Archive::TZipArchive& archive, std::uint64_t archiveSize);

} // namespace Vantrel::Vtlpack
