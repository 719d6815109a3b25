#pragma once

#include "platform/SystemResult.hpp"

#include <string>
#include <string_view>

namespace Vantrel::Platform {

// Deletes the folder and everything in it without asking and without
// showing progress. True when the whole tree is gone.
bool DeleteFolderTree(const std::string& path);

// Creates the file, replacing one that exists, and writes `bytes` to it.
// The system's message when the file cannot be created or written.
Result<void> WriteWholeFile(const std::string& path, std::string_view bytes);

// Whether a file could be given this path: no component of it is a name the
// file system refuses (Windows: reserved characters, device names such as
// "CON"; Linux: names longer than the file system allows). The file and its
// folders need not exist. An empty path is none.
bool IsValidPathName(const std::string& path);

} // namespace Vantrel::Platform
