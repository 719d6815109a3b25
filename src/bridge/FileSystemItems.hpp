#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the files and folders functions learn of, and do to, the items of
// the file system: their facts, a folder's list, new folders, copies and
// moves.
namespace Vantrel::Bridge {

// A file or folder as a page sees it; links are followed. `Modified` is an
// ISO 8601 time in UTC ("2024-05-01T09:30:00Z"), none when the system gives
// none. A folder's size is 0.
struct TFileSystemItem {
    std::string Name;
    bool IsFolder = false;
    std::uint64_t Size = 0;
    std::optional<std::string> Modified;
};

// The facts of the item at `path`; nullopt when nothing is there.
std::optional<TFileSystemItem> FileSystemItemAt(const std::string& path);

// The items directly in the folder, sorted by name, "." and ".." left out.
// Throws std::runtime_error, "Cannot list folder "…". " and the system's
// reason, when it cannot be read.
std::vector<TFileSystemItem> ListFolder(const std::string& path);

// Creates the folder and its missing parents. Throws std::runtime_error,
// "Cannot create folder "…". " and the reason, when there is no folder
// there afterwards.
void CreateFolderWithParents(const std::string& path);

enum class TExistingTarget { Keep, Replace };

// Copies the file `source` to `target`. The target is replaced whole or not
// at all: a failure leaves a file that was there as it was. Throws
// std::runtime_error, "Cannot copy "…" to "…". " and the reason.
void CopyFileItem(const std::string& source, const std::string& target, TExistingTarget existing);

// Moves the file `source` to `target`: renamed where the system can, else
// copied as CopyFileItem copies and then deleted. Throws std::runtime_error,
// "Cannot move "…" to "…". " and the reason.
void MoveFileItem(const std::string& source, const std::string& target, TExistingTarget existing);

} // namespace Vantrel::Bridge
