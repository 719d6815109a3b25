#include "vtlpack/ArchiveCommands.hpp"

#include "archive/ArchivePassword.hpp"
#include "archive/ImageLayout.hpp"
#include "archive/ZipArchive.hpp"
#include "platform/MappedFile.hpp"
#include "platform/Utf8Path.hpp"
#include "vtlpack/ProgressBar.hpp"

#include <cstdio>
#include <fstream>
#include <ostream>

namespace Vantrel::Vtlpack {

namespace fs = std::filesystem;
using Platform::Utf8FromPath;

namespace {

Archive::TZipArchive OpenPackagedApp(const fs::path& packaged) {
    auto file = Platform::MappedFile::Open(Utf8FromPath(packaged));
    if (!file) {
        throw EVtlpackError(file.LastError());
    }
    const auto layout = Archive::ReadImageLayout(file.Bytes());
    if (!layout) {
        throw EVtlpackError("\"" + Utf8FromPath(packaged) + "\" is not a PE or ELF executable");
    }
    if (layout->end >= layout->appendedEnd) {
        throw EVtlpackError("\"" + Utf8FromPath(packaged) + "\" carries no archive");
    }
    Archive::TZipArchive zip;
    zip.SetPassword(std::string(Archive::ArchivePassword()));
    try {
        zip.SetStream(std::move(file), layout->end, layout->appendedEnd - layout->end);
    } catch (const Archive::EZipError& error) {
        throw EVtlpackError("the archive of \"" + Utf8FromPath(packaged) +
                            "\" cannot be read: " + error.what());
    }
    return zip;
}

// A relative path of plain names: nothing that could lead outside the
// target folder on either system.
bool IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        const bool last = end == name.size();
        // A directory entry ends with "/", leaving an empty last part.
        if ((part.empty() && !(last && start != 0)) || part == "." || part == "..") {
            return false;
        }
        if (last) {
            return true;
        }
        start = end + 1;
    }
}

} // namespace

void ListPackagedApp(const fs::path& packaged, Console& console) {
    const Archive::TZipArchive zip = OpenPackagedApp(packaged);
    std::uint64_t total = 0;
    for (const Archive::ZipEntry& entry : zip.Entries()) {
        char size[24];
        std::snprintf(size, sizeof size, "%12llu",
                      static_cast<unsigned long long>(entry.uncompressedSize));
        console.out << size << "  " << entry.name << "\n";
        total += entry.uncompressedSize;
    }
    console.out << zip.Count() << " entries, " << total << " bytes\n";
}

void ExtractPackagedApp(const fs::path& packaged, const fs::path& folder, Console& console) {
    const Archive::TZipArchive zip = OpenPackagedApp(packaged);
    std::uint64_t totalBytes = 0;
    for (const Archive::ZipEntry& entry : zip.Entries()) {
        totalBytes += entry.uncompressedSize;
    }
    ProgressBar progress(console.err, console.showProgress, "extracting", totalBytes, zip.Count());
    std::size_t failures = 0;
    std::uint64_t bytesDone = 0;
    auto fail = [&](const std::string& name, const std::string& why) {
        console.err << "vtlpack: " << name << ": " << why << "\n";
        ++failures;
    };
    std::error_code error;
    for (std::size_t i = 0; i < zip.Count(); ++i) {
        const Archive::ZipEntry& entry = zip.Entries()[i];
        progress.Update(bytesDone, i);
        bytesDone += entry.uncompressedSize;
        if (!IsSafeRelativeName(entry.name)) {
            fail(entry.name, "skipped: the name leads outside the target folder");
            continue;
        }
        const fs::path target = folder / Platform::PathFromUtf8(entry.name);
        fs::create_directories(entry.IsDirectory() ? target : target.parent_path(), error);
        if (error) {
            fail(entry.name, "cannot create its folder: " + error.message());
            continue;
        }
        if (entry.IsDirectory()) {
            continue;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) {
            fail(entry.name, "cannot create " + Utf8FromPath(target));
            continue;
        }
        const Archive::ExtractResult result = zip.Extract(i, out);
        out.close();
        if (result != Archive::ExtractResult::Extracted || !out) {
            fs::remove(target, error);
            fail(entry.name, std::string(Archive::DescribeExtractResult(
                                 result == Archive::ExtractResult::Extracted
                                     ? Archive::ExtractResult::WriteFailed
                                     : result)));
        }
    }
    progress.Update(bytesDone, zip.Count());
    progress.Finish();
    if (failures != 0) {
        throw EVtlpackError(std::to_string(failures) + " of " + std::to_string(zip.Count()) +
                            " entries not extracted");
    }
    console.out << "extracted " << zip.Count() << " entries to " << Utf8FromPath(folder) << "\n";
}

} // namespace Vantrel::Vtlpack
