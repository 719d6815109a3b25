#pragma once

#include <string>

namespace Vantrel::Platform {

// Deletes the folder and everything in it without asking and without
// showing progress. True when the whole tree is gone.
bool DeleteFolderTree(const std::string& path);

} // namespace Vantrel::Platform
