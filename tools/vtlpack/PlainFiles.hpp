#pragma once

// Which app files go into the archive unencrypted: large media and
// WebAssembly are then read straight from the archive's bytes, and a seek
// into them needs no cipher pass from the start.

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Vtlpack {

// Whether `path` (relative to the app folder, "/" between folders) matches
// `pattern`: "*" stands for any run of characters within one name, "**" for
// any run across folders, "?" for one character of a name. A pattern
// without "/" is matched against the file's name in every folder. Case
// counts, as it does in the archive's names on Linux.
bool MatchesPlainPattern(std::string_view pattern, std::string_view path);

// The patterns of the settings' [Package] key Plain: separated by blanks.
std::vector<std::string> ReadPlainPatterns(std::string_view iniBytes);

} // namespace Vantrel::Vtlpack
