#pragma once

#include "platform/SystemResult.hpp"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Platform {

// A file opened for writing below a contained folder.
class ContainedFile {
  public:
    ContainedFile(ContainedFile&&) noexcept;
    ContainedFile& operator=(ContainedFile&&) noexcept;
    ~ContainedFile();

    Result<void> Write(std::span<const std::byte> bytes);
    // Makes what was written durable enough to report: the system's message
    // when the last of it could not be stored.
    Result<void> Close();

  private:
    friend class ContainedFolder;
    struct Handle;
    explicit ContainedFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

// A folder that files are written below without ever leaving it, whatever is
// already in it: every part of a path is opened or created as a real folder
// of its own below the one before, never through a symbolic link (on
// Windows, never through a reparse point), so a link planted in the folder
// cannot send a write elsewhere. Paths are given as their parts, each a
// plain name.
class ContainedFolder {
  public:
    // Opens the folder at `path`, creating it and its missing parents.
    static Result<ContainedFolder> Open(const std::string& path);

    ContainedFolder(ContainedFolder&&) noexcept;
    ContainedFolder& operator=(ContainedFolder&&) noexcept;
    ~ContainedFolder();

    // Creates the folder `parts` below this one, and every folder before it.
    Result<void> CreateFolder(std::span<const std::string> parts) const;

    // Creates the file `parts` anew, creating the folders before it. A file
    // or link already there is replaced, never written through; a folder
    // there is refused.
    Result<ContainedFile> CreateEmptyFile(std::span<const std::string> parts) const;

  private:
    struct Handle;
    explicit ContainedFolder(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

} // namespace Vantrel::Platform
