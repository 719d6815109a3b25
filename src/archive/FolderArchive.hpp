#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {

// What `vtlpack run` tells the runtime it starts, in that runtime's
// environment: the app folder to read in place of an archive, and the
// loader library to load where it lies. A runtime that carries an archive
// never reads them.
inline constexpr std::string_view AppFolderVariable = "VTL_RUN_APP_FOLDER";
inline constexpr std::string_view LoaderLibraryVariable = "VTL_RUN_LOADER";

// An app folder read in place of the archive (`vtlpack run`): its files are
// the entries of the archive folder `DirName`, found as the archive finds
// entries (letters A to Z in either case), so pages see the same addresses
// packed or not. What a build would leave out is no entry here either: the
// settings file at the top of the folder, and files that lie outside the
// folder through a link.
class TFolderArchive {
  public:
    TFolderArchive(std::string folder, std::string dirName);

    // The file on the disk of the app file at `pagePath` ("css/site.css",
    // "/" between its parts), or nullopt when the folder has no such file.
    // A path with an empty, "." or ".." part names nothing.
    std::optional<std::string> FileOfPage(std::string_view pagePath) const;
    // The same for an archive entry's name: "DirName/css/site.css".
    std::optional<std::string> FileOfEntry(std::string_view entryName) const;
    // The paths of all the app's files, "/" between their parts, in no
    // particular order.
    std::vector<std::string> PagePaths() const;

    const std::string& Folder() const { return folder_; }
    const std::string& DirName() const { return dirName_; }

  private:
    bool IsAppFile(const std::string& file, bool atTop, std::string_view name) const;

    std::string folder_;
    std::string dirName_;
    // The folder with every link resolved, which the app's files lie below.
    std::string resolvedFolder_;
};

} // namespace Vantrel::Archive
