#pragma once

#include <string>

namespace Vantrel::Platform {

// On Linux the XDG equivalents: the desktop, documents and download
// folders, the configuration home for roaming data and the data home for
// local data.
enum class KnownFolder {
    Desktop,
    Documents,
    Downloads,
    RoamingAppData,
    LocalAppData,
    ProgramFiles,
    Windows,
    System
};

// The folder's path without a trailing delimiter, or "" when the system
// cannot name it.
std::string KnownFolderPath(KnownFolder folder);

// The user's temporary folder in its long form, without a trailing
// delimiter, or "".
std::string TemporaryFolderPath();

} // namespace Vantrel::Platform
