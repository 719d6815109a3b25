/*
 * Describes, lists, creates, copies and moves files and folders whose paths come as UTF-8. Single
 * lookups and listings both build their entries in ItemOf. Copying and moving first ask
 * TransferObstacle whether the attempt makes sense, then act, and report failure through
 * RefuseTransfer. ReplaceWithCopy does the work of a copy and also serves a move that rename
 * cannot carry to another device.
 */
#include "bridge/FileSystemItems.hpp"

#include "platform/FileOperations.hpp"
#include "shared/Paths.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Vantrel::Bridge {

namespace fs = std::filesystem;
using Shared::Paths::PathFromUtf8;
using Shared::Paths::Utf8FromPath;

namespace {

std::optional<std::string> ModifiedTimeOf(const fs::path& path) {
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    using namespace std::chrono;
    // The file clock's epoch differs between platforms, so the time is converted to the system
    // clock first. floor also keeps times before 1970 right: half a second before the epoch
    // becomes 1969-12-31T23:59:59Z, where truncation would give 1970.
    const auto seconds = floor<std::chrono::seconds>(file_clock::to_sys(written));
    // Whole days give the date and the rest the time: 90061 seconds are day 1 and 01:01:01, thus
    // 1970-01-02T01:01:01Z.
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return std::string(text);
}

TFileSystemItem ItemOf(const fs::path& path, const fs::file_status& status) {
    TFileSystemItem item;
    item.Name = Utf8FromPath(path.filename());
    item.IsFolder = fs::is_directory(status);
    if (fs::is_regular_file(status)) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(path, error);
        // On an error file_size returns the largest uintmax_t, which would pass for a real size,
        // so 0 takes its place.
        item.Size = error ? 0 : size;
    }
    item.Modified = ModifiedTimeOf(path);
    return item;
}

[[noreturn]] void RefuseTransfer(std::string_view verb, const std::string& source,
                                 const std::string& target, std::string_view reason) {
    throw std::runtime_error("Cannot " + std::string(verb) + " \"" + source + "\" to \"" + target +
                             "\". " + std::string(reason));
}

// The reason a file cannot be copied or moved from `source` to `target`,
// none when it can be tried.
std::optional<std::string> TransferObstacle(const fs::path& source, const fs::path& target,
                                            TExistingTarget existing) {
    std::error_code error;
    const fs::file_status from = fs::status(source, error);
    if (error) {
        return error.message();
    }
    if (fs::is_directory(from)) {
        return "It is a folder.";
    }
    // A target that does not exist yet is the ordinary case and may set error too, so only the
    // status is looked at.
    const fs::file_status to = fs::status(target, error);
    if (fs::is_directory(to)) {
        return "The target is a folder.";
    }
    if (fs::exists(to) && existing == TExistingTarget::Keep) {
        return "The target exists.";
    }
    return std::nullopt;
}

// The target gets the source's bytes through a new file beside it that
// takes its place only once complete, so a failure on the way costs nothing.
std::optional<std::string> ReplaceWithCopy(const std::string& source, const std::string& target) {
    std::ifstream from(PathFromUtf8(source), std::ios::binary);
    if (!from) {
        return std::generic_category().message(errno);
    }
    // Begun only once the source is open, so an unreadable source starts no replacement.
    Platform::Result<Platform::FileReplacement> begun = Platform::FileReplacement::Begin(target);
    if (!begun) {
        return begun.ErrorMessage();
    }
    Platform::FileReplacement& to = begun.Value();
    std::string buffer(1024 * 1024, '\0');
    // The last read usually comes up short, which ends the loop, but gcount still counts its bytes
    // and they are written. A source of 2.5 MB takes reads of 1, 1 and 0.5 MB.
    while (from) {
        from.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto read = static_cast<std::size_t>(from.gcount());
        if (const Platform::Result<void> written = to.Write({buffer.data(), read}); !written) {
            return written.ErrorMessage();
        }
    }
    // A read error ends the loop just as the end of the file does. Only bad tells them apart, and
    // it must be asked before Commit, or a partial copy would replace the target.
    if (from.bad()) {
        return "The source could not be read to its end.";
    }
    if (const Platform::Result<void> committed = to.Commit(); !committed) {
        return committed.ErrorMessage();
    }
    return std::nullopt;
}

} // namespace

std::optional<TFileSystemItem> FileSystemItemAt(const std::string& path) {
    const fs::path item = PathFromUtf8(path);
    std::error_code error;
    const fs::file_status status = fs::status(item, error);
    // status follows links, so a link whose target is gone counts as absent.
    if (!fs::exists(status)) {
        return std::nullopt;
    }
    return ItemOf(item, status);
}

std::vector<TFileSystemItem> ListFolder(const std::string& path) {
    std::error_code error;
    fs::directory_iterator entries(PathFromUtf8(path), error);
    std::vector<TFileSystemItem> items;
    // A failure to open the folder or to step on ends the loop with error set, and the partial
    // list is then dropped for the exception below.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        // An entry that cannot be examined, such as a dangling link, is still listed with what
        // ItemOf can find out.
        std::error_code ignored;
        items.push_back(ItemOf(entries->path(), entries->status(ignored)));
    }
    if (error) {
        throw std::runtime_error("Cannot list folder \"" + path + "\". " + error.message());
    }
    // Names compare byte by byte, so "Zebra" comes before "apple".
    std::sort(items.begin(), items.end(),
              [](const TFileSystemItem& a, const TFileSystemItem& b) { return a.Name < b.Name; });
    return items;
}

void CreateFolderWithParents(const std::string& path) {
    const fs::path folder = PathFromUtf8(path);
    std::error_code error;
    fs::create_directories(folder, error);
    std::error_code ignored;
    // The folder being there is what counts, not what create_directories reported, so a folder
    // that already existed is a success.
    if (fs::is_directory(folder, ignored)) {
        return;
    }
    throw std::runtime_error("Cannot create folder \"" + path + "\". " +
                             (error ? error.message() : "A file of that name is in the way."));
}

void CopyFileItem(const std::string& source, const std::string& target, TExistingTarget existing) {
    if (const auto obstacle =
            TransferObstacle(PathFromUtf8(source), PathFromUtf8(target), existing)) {
        RefuseTransfer("copy", source, target, *obstacle);
    }
    if (const auto failure = ReplaceWithCopy(source, target)) {
        RefuseTransfer("copy", source, target, *failure);
    }
}

void MoveFileItem(const std::string& source, const std::string& target, TExistingTarget existing) {
    const fs::path from = PathFromUtf8(source);
    const fs::path to = PathFromUtf8(target);
    if (const auto obstacle = TransferObstacle(from, to, existing)) {
        RefuseTransfer("move", source, target, *obstacle);
    }
    std::error_code error;
    // rename itself replaces an existing target file, so nothing is deleted beforehand.
    fs::rename(from, to, error);
    if (!error) {
        return;
    }
    // Only a move between devices is worth a copy; any other error is final.
    if (error != std::errc::cross_device_link) {
        RefuseTransfer("move", source, target, error.message());
    }
    if (const auto failure = ReplaceWithCopy(source, target)) {
        RefuseTransfer("move", source, target, *failure);
    }
    // The source is deleted only after the copy is committed, so a failure here leaves both files.
    // error still holds the failed rename at this point, and remove clears it on success.
    if (fs::remove(from, error); error) {
        RefuseTransfer("move", source, target,
                       "It was copied, but cannot be deleted: " + error.message());
    }
}

} // namespace Vantrel::Bridge
