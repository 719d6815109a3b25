/*
 * Does nothing here: the library search order stays as it is.
 */
#include "platform/LibrarySearch.hpp"

namespace Vantrel::Platform {

void LoadLibrariesFromSystemFoldersOnly() {}

} // namespace Vantrel::Platform
