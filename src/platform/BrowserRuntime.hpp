#pragma once

#include "platform/DynamicLibrary.hpp"

#include <optional>
#include <string>

namespace Vantrel::Platform {

// Asks a browser loader library which browser runtime it would use, through
// its export GetAvailableCoreWebView2BrowserVersionString with no browser
// folder. nullopt when the library lacks that export; otherwise the version
// text (empty when the loader found no runtime). The loader's string is
// released with the allocator it came from.
std::optional<std::string> QueryAvailableBrowserVersion(const DynamicLibrary& loader);

} // namespace Vantrel::Platform
