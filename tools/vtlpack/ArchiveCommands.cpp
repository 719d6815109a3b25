/*
 * Lists or unpacks the archive that follows the image of a packaged executable. Both commands
 * start with OpenPackagedApp, which maps the file, finds where the image ends and opens the rest
 * as a password-protected zip. Extraction plans its writes first, then creates files through a
 * contained folder and streams each entry through ContainedFileBuffer, which keeps the system's
 * reason when a write fails. A failed entry is reported and counted while the others go on, and
 * the command throws at the end if the count is not zero.
 */
#include "vtlpack/ArchiveCommands.hpp"

#include "archive/ArchivePassword.hpp"
#include "archive/ImageLayout.hpp"
#include "archive/ZipArchive.hpp"
#include "platform/ContainedFolder.hpp"
#include "platform/MappedFile.hpp"
#include "platform/Utf8Path.hpp"
#include "shared/Unicode.hpp"
#include "vtlpack/ExtractionPlan.hpp"
#include "vtlpack/ProgressBar.hpp"

#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>

namespace Vantrel::Vtlpack {

namespace fs = std::filesystem;
using Platform::Utf8FromPath;

namespace {

using Shared::Unicode::PrintableText;

struct PackagedArchive {
    Archive::TZipArchive zip;
    std::uint64_t size = 0;
};

PackagedArchive OpenPackagedApp(const fs::path& packaged) {
    auto file = Platform::MappedFile::Open(Utf8FromPath(packaged));
    if (!file) {
        throw EVtlpackError(file.LastError());
    }
    const auto layout = Archive::ReadImageLayout(file.Bytes());
    if (!layout) {
        throw EVtlpackError("\"" + Utf8FromPath(packaged) + "\" is not a PE or ELF executable");
    }
    // Equal ends mean that nothing follows the image. The test also keeps the subtraction below
    // from wrapping around.
    if (layout->end >= layout->appendedEnd) {
        throw EVtlpackError("\"" + Utf8FromPath(packaged) + "\" carries no archive");
    }
    PackagedArchive archive;
    archive.size = layout->appendedEnd - layout->end;
    archive.zip.SetPassword(std::string(Archive::ArchivePassword()));
    try {
        archive.zip.SetStream(std::move(file), layout->end, archive.size);
    } catch (const Archive::EZipError& error) {
        throw EVtlpackError("the archive of \"" + Utf8FromPath(packaged) +
                            "\" cannot be read: " + error.what());
    }
    return archive;
}

// An output stream into a contained file that keeps the system's reason
// for the first write that failed.
class ContainedFileBuffer final : public std::streambuf {
  public:
    explicit ContainedFileBuffer(Platform::ContainedFile& file) : file_(file) {
        // The whole array is the put area, so overflow is reached once 64 KiB are pending.
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

    // Writes what is still buffered and closes the file.
    bool Finish() {
        // The tail of the entry may still be in the buffer, so it goes out before the close. A
        // failing close counts as a failed write, with its own reason.
        if (sync() != 0) {
            return false;
        }
        if (const auto closed = file_.Close(); !closed) {
            failure_ = closed.ErrorMessage();
            return false;
        }
        return true;
    }
    const std::string& Failure() const { return failure_; }

  protected:
    // Called when the buffer is full. After sync it is empty again, so `c` has room; an eof `c`
    // asks for the flush alone, and not_eof then answers success.
    int_type overflow(int_type c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        // The first failure sticks: later calls stop here, so its reason is not replaced by a
        // later one.
        if (!failure_.empty()) {
            return -1;
        }
        const auto pending = std::as_bytes(std::span(pbase(), pptr()));
        // Resetting the pointers leaves the bytes where they are, so `pending` stays valid for the
        // write below.
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        if (const auto written = file_.Write(pending); !written) {
            failure_ = written.ErrorMessage();
            return -1;
        }
        return 0;
    }

  private:
    Platform::ContainedFile& file_;
    std::array<char, 64 * 1024> buffer_{};
    std::string failure_;
};

// The reason writing an entry failed, or nothing when it was written.
std::optional<std::string> ExtractInto(const Archive::TZipArchive& zip, std::size_t index,
                                       Platform::ContainedFile& file) {
    ContainedFileBuffer buffer(file);
    std::ostream out(&buffer);
    const Archive::ExtractResult result = zip.Extract(index, out);
    // Called whatever Extract answered, since buffered bytes may still have to be written and can
    // still fail.
    const bool finished = buffer.Finish();
    if (result == Archive::ExtractResult::Extracted && finished) {
        return std::nullopt;
    }
    // A write failure goes ahead of the extract result, which is a plain code and cannot carry the
    // system's reason.
    if (!buffer.Failure().empty()) {
        return "cannot write it: " + buffer.Failure();
    }
    return std::string(Archive::DescribeExtractResult(result));
}

} // namespace

void ListPackagedApp(const fs::path& packaged, Console& console) {
    const PackagedArchive archive = OpenPackagedApp(packaged);
    std::uint64_t total = 0;
    for (const Archive::ZipEntry& entry : archive.zip.Entries()) {
        // Room for the 20 digits of the largest 64-bit number and the terminator; shorter sizes
        // are padded to 12 columns.
        char size[24];
        std::snprintf(size, sizeof size, "%12llu",
                      static_cast<unsigned long long>(entry.uncompressedSize));
        console.out << size << "  " << PrintableText(entry.name) << "\n";
        total += entry.uncompressedSize;
    }
    console.out << archive.zip.Count() << " entries, " << total << " bytes\n";
}

void ExtractPackagedApp(const fs::path& packaged, const fs::path& folder, Console& console) {
    const PackagedArchive archive = OpenPackagedApp(packaged);
    const Archive::TZipArchive& zip = archive.zip;
    const ExtractionPlan plan = PlanExtraction(zip, archive.size);
    std::size_t failures = 0;
    // `index` counts in the zip's own entry list, not in the plan, so skipped entries and planned
    // writes can share this.
    auto fail = [&](std::size_t index, const std::string& why) {
        console.err << "vtlpack: " << PrintableText(zip.Entries()[index].name) << ": " << why
                    << "\n";
        ++failures;
    };
    for (const SkippedEntry& skipped : plan.skipped) {
        fail(skipped.index, skipped.reason);
    }
    auto target = Platform::ContainedFolder::Open(Utf8FromPath(folder));
    if (!target) {
        throw EVtlpackError("cannot create the folder " + Utf8FromPath(folder) + ": " +
                            target.ErrorMessage());
    }
    ProgressBar progress(console.err, console.showProgress, "extracting", plan.totalBytes,
                         plan.writes.size());
    std::uint64_t bytesDone = 0;
    for (std::size_t i = 0; i < plan.writes.size(); ++i) {
        const PlannedWrite& write = plan.writes[i];
        progress.Update(bytesDone, i);
        if (write.folder) {
            if (const auto created = target.Value().CreateFolder(write.parts); !created) {
                fail(write.index, "cannot create it: " + created.ErrorMessage());
            }
            continue;
        }
        // Added before the attempt, so an entry that fails moves the bar as well.
        bytesDone += zip.Entries()[write.index].uncompressedSize;
        auto file = target.Value().CreateEmptyFile(write.parts);
        if (!file) {
            fail(write.index, "cannot create it: " + file.ErrorMessage());
            continue;
        }
        if (const auto failure = ExtractInto(zip, write.index, file.Value())) {
            // What was written of it is not the entry: nothing stays.
            std::error_code ignored;
            fs::path written = folder;
            for (const std::string& part : write.parts) {
                written /= Platform::PathFromUtf8(part);
            }
            fs::remove(written, ignored);
            fail(write.index, *failure);
        }
    }
    progress.Update(bytesDone, plan.writes.size());
    progress.Finish();
    // Skipped entries are in the count too: of 10 entries, one skipped and one that could not be
    // created give "2 of 10 entries not extracted".
    if (failures != 0) {
        throw EVtlpackError(std::to_string(failures) + " of " + std::to_string(zip.Count()) +
                            " entries not extracted");
    }
    console.out << "extracted " << zip.Count() << " entries to " << Utf8FromPath(folder) << "\n";
}

} // namespace Vantrel::Vtlpack
