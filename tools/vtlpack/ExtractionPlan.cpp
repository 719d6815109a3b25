/*
 * Turns the entries of a zip archive into a list of writes, before anything touches the disk. The
 * archive is first refused whole if two entries share bytes; then each name is split into parts,
 * and entries with unusable names go to a skipped list with a reason. The declared sizes of the
 * remaining files are summed and held against a limit at the end.
 */
#include "vtlpack/ExtractionPlan.hpp"

#include "shared/Unicode.hpp"
#include "vtlpack/Vtlpack.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace Vantrel::Vtlpack {

namespace {

using Shared::Unicode::PrintableText;

// The plain parts of a relative name, or none when any part could lead
// outside the target folder on either system (an absolute name, a drive,
// "..", a backslash, an empty or "." part, a NUL).
std::optional<std::vector<std::string>> SplitSafeName(std::string_view name) {
    // The explicit length 3 keeps the NUL among the characters searched for; a plain literal would
    // stop before it.
    if (name.empty() ||
        name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) {
        return std::nullopt;
    }
    // One trailing slash marks a folder and is dropped, so "a/b/" gives "a" and "b". "a//" still
    // fails, because an empty part remains.
    if (name.back() == '/') {
        name.remove_suffix(1);
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        // Without a further slash, find gives npos and min turns that into the end of the name, so
        // the last part takes the same path. "/etc" fails at once, its first part being empty.
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return std::nullopt;
        }
        parts.emplace_back(part);
        if (end == name.size()) {
            return parts;
        }
        start = end + 1;
    }
}

std::string Describe(const Archive::TZipArchive& archive, std::size_t index) {
    return "\"" + PrintableText(archive.Entries()[index].name) + "\"";
}

// Entries that share bytes of the archive (a record used twice, or data
// running into another entry's) let a small archive write without end.
void RefuseOverlappingData(const Archive::TZipArchive& archive) {
    struct Placed {
        Archive::TZipArchive::DataRange range;
        std::size_t index;
    };
    std::vector<Placed> placed;
    placed.reserve(archive.Count());
    for (std::size_t i = 0; i < archive.Count(); ++i) {
        if (const auto range = archive.EntryDataRange(i)) {
            placed.push_back({*range, i});
        }
    }
    // Once sorted by start, comparing neighbours is enough: if each range ends before the next
    // begins, no two can overlap. Ranges 0-100 and 100-150 pass, while 0-100 and 90-150 are
    // refused.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.range.begin < b.range.begin; });
    for (std::size_t i = 1; i < placed.size(); ++i) {
        if (placed[i].range.begin < placed[i - 1].range.end) {
            throw EVtlpackError("the archive is damaged or hostile: entries " +
                                Describe(archive, placed[i - 1].index) + " and " +
                                Describe(archive, placed[i].index) +
                                " share their data; nothing was extracted");
        }
    }
}

} // namespace

ExtractionPlan PlanExtraction(const Archive::TZipArchive& archive, std::uint64_t archiveSize) {
    RefuseOverlappingData(archive);
    ExtractionPlan plan;
    for (std::size_t i = 0; i < archive.Count(); ++i) {
        const Archive::ZipEntry& entry = archive.Entries()[i];
        auto parts = SplitSafeName(entry.name);
        if (!parts) {
            plan.skipped.push_back({i, "skipped: the name leads outside the target folder"});
            continue;
        }
        plan.writes.push_back({i, std::move(*parts), entry.IsDirectory()});
        if (!entry.IsDirectory()) {
            // The sum stops at UINT64_MAX instead of wrapping round to a small number that would
            // pass the limit below.
            plan.totalBytes += std::min(entry.uncompressedSize, UINT64_MAX - plan.totalBytes);
        }
    }
    // An archive of 20 GiB may write 20 GiB, a small one 16 GiB; a total equal to the limit
    // passes.
    const std::uint64_t limit = std::max(ExtractionLimit, archiveSize);
    if (plan.totalBytes > limit) {
        throw EVtlpackError("the archive would write " + std::to_string(plan.totalBytes) +
                            " bytes, more than extract writes (" + std::to_string(limit) +
                            " bytes: 16 GiB, or the archive's size when larger); nothing was "
                            "extracted");
    }
    return plan;
}

} // namespace Vantrel::Vtlpack
