#pragma once

#include "vtlpack/Vtlpack.hpp"

#include <filesystem>
#include <optional>

namespace Vantrel::Vtlpack {

struct BuildOptions {
    std::filesystem::path appDir;
    std::filesystem::path runtime;
    std::filesystem::path output;
    std::optional<std::filesystem::path> ini;
    std::optional<std::filesystem::path> webViewScript;
    std::optional<std::filesystem::path> loader;
    std::optional<std::filesystem::path> installer;
};

// Writes a fresh copy of the runtime with the app's archive appended. The
// output appears whole or not at all: it is written beside its place and
// renamed at the end. Throws EVtlpackError saying what is wrong.
void BuildPackagedApp(const BuildOptions& options, Console& console);

} // namespace Vantrel::Vtlpack
