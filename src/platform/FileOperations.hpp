#pragma once

#include "platform/SystemResult.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Platform {

// Deletes the folder and everything in it without asking and without
// showing progress. True when the whole tree is gone.
bool DeleteFolderTree(const std::string& path);

// Creates the folder and any of its parents that are missing. The system's
// message when one cannot be made, or a file of that name is in the way.
Result<void> CreateFolderPath(const std::string& path);

// Makes a new folder inside `parent`, named `prefix` and characters of
// chance, that no other account may enter (on Windows it inherits the
// parent's access list, private in the user's own folders). Its path, ended
// by the delimiter.
Result<std::string> CreatePrivateFolder(const std::string& parent, std::string_view prefix);

// What replacing a file does with a symbolic link standing at its path.
enum class LinkAtTarget {
    // The file the link names is replaced; the link stays.
    Follow,
    // The link itself is replaced by the new file.
    Replace,
};

// Who may run the new file besides reading and writing it as the folder's
// other files allow.
enum class NewFileRuns { No, Yes };

// Replaces a file whole or not at all: the bytes go to a new file in the
// target's folder, which is flushed to disk and renamed over the target only
// by Commit. Until then the target is untouched; a writer that fails or is
// dropped before Commit removes its file, so a full disk or a crash never
// leaves the target empty or in part. The new file keeps the permissions of
// the one it replaces.
class FileReplacement {
  public:
    // Starts replacing the file at `path`; its folder must exist.
    static Result<FileReplacement> Begin(const std::string& path,
                                         LinkAtTarget link = LinkAtTarget::Follow,
                                         NewFileRuns runs = NewFileRuns::No);

    FileReplacement(FileReplacement&&) noexcept;
    FileReplacement& operator=(FileReplacement&&) noexcept;
    ~FileReplacement();

    // Appends to the new file. After a failure the writer is spent: only
    // dropping it is left.
    Result<void> Write(std::string_view bytes);
    // Flushes the new file and puts it in the target's place.
    Result<void> Commit();

  private:
    struct State;
    explicit FileReplacement(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Replaces the file at `path` with one holding `bytes`, as FileReplacement
// does. The system's message when the file cannot be written.
Result<void> WriteWholeFile(const std::string& path, std::string_view bytes,
                            LinkAtTarget link = LinkAtTarget::Follow);

// Whether a file could be given this path: no component of it is a name the
// file system refuses (Windows: reserved characters, device names such as
// "CON"; Linux: names longer than the file system allows). The file and its
// folders need not exist. An empty path is none.
bool IsValidPathName(const std::string& path);

} // namespace Vantrel::Platform
