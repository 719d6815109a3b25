#pragma once

#include "vtlpack/Vtlpack.hpp"

#include <filesystem>

namespace Vantrel::Vtlpack {

// Prints the entries of a packaged application's archive with their sizes.
void ListPackagedApp(const std::filesystem::path& packaged, Console& console);

// Writes every entry of a packaged application's archive under `folder`.
// Entries whose names would land outside it are skipped; any entry that
// fails is reported and the command fails after the others are written.
void ExtractPackagedApp(const std::filesystem::path& packaged, const std::filesystem::path& folder,
                        Console& console);

} // namespace Vantrel::Vtlpack
