#include "archive/FolderArchive.hpp"

#include "archive/ArchiveEntries.hpp"
#include "platform/Target.hpp"
#include "platform/Utf8Path.hpp"
#include "shared/Unicode.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vantrel::Archive {

namespace fs = std::filesystem;

namespace {

// A part of a page path that names one file or folder below the one before:
// nothing that climbs, stays, or that the system would read as a separator
// or a drive.
bool IsPlainPart(std::string_view part) {
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos) {
        return false;
    }
    return !Platform::IsWindows || part.find(':') == std::string_view::npos;
}

// The item called `name` in `folder`, by its exact name first, else by the
// archive's rule of letters A to Z in either case. The folder is read, not
// asked for the name: a system that ignores case would also find names the
// archive does not (other letters than A to Z in another case).
std::optional<fs::path> ItemNamed(const fs::path& folder, std::string_view name) {
    std::optional<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator item(folder, error), end; !error && item != end;
         item.increment(error)) {
        const std::string itemName = Platform::Utf8FromPath(item->path().filename());
        if (itemName == name) {
            return item->path();
        }
        if (!found && Shared::Unicode::AsciiEqualIgnoringCase(itemName, name)) {
            found = item->path();
        }
    }
    return found;
}

bool LiesBelow(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

TFolderArchive::TFolderArchive(std::string folder, std::string dirName)
    : folder_(std::move(folder)), dirName_(std::move(dirName)) {
    std::error_code error;
    const fs::path resolved = fs::canonical(Platform::PathFromUtf8(folder_), error);
    resolvedFolder_ = error ? folder_ : Platform::Utf8FromPath(resolved);
}

bool TFolderArchive::IsAppFile(const std::string& file, bool atTop, std::string_view name) const {
    std::error_code error;
    const fs::path path = Platform::PathFromUtf8(file);
    if (!fs::is_regular_file(path, error) || (atTop && name == SettingsEntryName)) {
        return false;
    }
    const fs::path resolved = fs::canonical(path, error);
    return !error && LiesBelow(resolved, Platform::PathFromUtf8(resolvedFolder_));
}

std::optional<std::string> TFolderArchive::FileOfPage(std::string_view pagePath) const {
    fs::path item = Platform::PathFromUtf8(folder_);
    std::string lastName;
    bool atTop = true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(pagePath.find('/', start), pagePath.size());
        const std::string_view part = pagePath.substr(start, end - start);
        if (!IsPlainPart(part)) {
            return std::nullopt;
        }
        std::optional<fs::path> found = ItemNamed(item, part);
        if (!found) {
            return std::nullopt;
        }
        item = std::move(*found);
        if (end == pagePath.size()) {
            break;
        }
        atTop = false;
        start = end + 1;
    }
    std::string file = Platform::Utf8FromPath(item);
    if (!IsAppFile(file, atTop, Platform::Utf8FromPath(item.filename()))) {
        return std::nullopt;
    }
    return file;
}

std::optional<std::string> TFolderArchive::FileOfEntry(std::string_view entryName) const {
    const std::string folderPrefix = dirName_ + "/";
    if (dirName_.empty() ||
        !Shared::Unicode::AsciiStartsWithIgnoringCase(entryName, folderPrefix)) {
        return std::nullopt;
    }
    return FileOfPage(entryName.substr(folderPrefix.size()));
}

std::vector<std::string> TFolderArchive::PagePaths() const {
    std::vector<std::string> paths;
    const fs::path folder = Platform::PathFromUtf8(folder_);
    std::error_code error;
    for (fs::recursive_directory_iterator
             item(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && item != end; item.increment(error)) {
        const std::string file = Platform::Utf8FromPath(item->path());
        if (IsAppFile(file, item.depth() == 0, Platform::Utf8FromPath(item->path().filename()))) {
            paths.push_back(Platform::GenericUtf8FromPath(item->path().lexically_relative(folder)));
        }
    }
    return paths;
}

} // namespace Vantrel::Archive
