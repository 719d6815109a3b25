#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Platform {

// An extension (lower case, with its leading dot) and its MIME type (lower case).
using MimeTypeEntry = std::pair<std::string, std::string>;

// The MIME types the operating system has registered for file extensions:
// on Windows the "Content Type" values of HKEY_CLASSES_ROOT\.ext and the
// "Extension" values under HKEY_CLASSES_ROOT\MIME\Database\Content Type, in
// that order; on Linux the entries of /etc/mime.types. Keys that cannot be
// read are skipped; a later entry for the same extension replaces an earlier
// one.
std::vector<MimeTypeEntry> LoadRegisteredMimeTypes();

} // namespace Vantrel::Platform
