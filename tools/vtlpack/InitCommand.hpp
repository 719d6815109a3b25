#pragma once

#include "vtlpack/Vtlpack.hpp"

#include <filesystem>

namespace Vantrel::Vtlpack {

// Writes a starter app into `folder` (made when missing, refused when it
// holds anything): a page, a script using window.vtl and checked against the
// typings, the typings themselves, a jsconfig.json and the settings a new
// app sets. Throws EVtlpackError.
void InitStarterApp(const std::filesystem::path& folder, Console& console);

} // namespace Vantrel::Vtlpack
