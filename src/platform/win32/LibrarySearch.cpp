#include "platform/LibrarySearch.hpp"

#include <windows.h>

namespace Vantrel::Platform {

void LoadLibrariesFromSystemFoldersOnly() {
    // The delay-loaded system DLLs (cmake/SystemLibraries.cmake) are loaded
    // by name through this search, at their first call.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS);
}

} // namespace Vantrel::Platform
