#pragma once

#include <string_view>

namespace Vantrel::Archive {

// The password of the archive appended to packaged applications, set when
// the project is configured (VTL_ARCHIVE_PASSWORD) and shared by the
// runtime and vtlpack.
std::string_view ArchivePassword();

} // namespace Vantrel::Archive
