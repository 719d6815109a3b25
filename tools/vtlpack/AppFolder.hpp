#pragma once

#include "vtlpack/Vtlpack.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace Vantrel::Vtlpack {

// Something of the app folder to pack.
struct AppFolderItem {
    // Relative to the app folder, "/" between parts; a folder's ends in "/".
    std::string name;
    // Where the content is read: the file, or a link's target.
    std::filesystem::path source;
    bool folder = false;
};

enum class ExternalLinks { Refuse, Follow };

struct AppFolderOptions {
    ExternalLinks externalLinks = ExternalLinks::Refuse;
    // Files that are not packed wherever they lie (the output of the build
    // and what is written beside it).
    std::vector<std::filesystem::path> leftOut;
};

// Walks the app folder: regular files, and folders that hold nothing to
// pack (kept as folder entries). Symbolic links inside the folder are
// followed; one that leads outside it is refused with an EVtlpackError
// naming it, unless the options follow such links. A link loop, a broken
// link and what is neither file nor folder are reported on `console.err` and
// skipped. Sorted by name.
std::vector<AppFolderItem> ListAppFolder(const std::filesystem::path& appDir,
                                         const AppFolderOptions& options, Console& console);

} // namespace Vantrel::Vtlpack
