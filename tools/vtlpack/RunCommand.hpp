#pragma once

#include "vtlpack/Vtlpack.hpp"

#include <filesystem>
#include <optional>

namespace Vantrel::Vtlpack {

struct RunOptions {
    std::filesystem::path appDir;
    // Default: the runtime beside vtlpack, as a build and its release
    // folder place them.
    std::optional<std::filesystem::path> runtime;
    // Default: as `vtlpack build` chooses it.
    std::optional<std::filesystem::path> loader;
};

// What `vtlpack run` starts: absolute paths, all checked.
struct RunPlan {
    std::filesystem::path appDir;
    std::filesystem::path runtime;
    std::filesystem::path loader;
};

// Checks the folder as `vtlpack build` would (settings, start page, links)
// and the runtime, which must be one of ours for this system without an
// archive. Throws EVtlpackError saying what to do.
RunPlan PlanAppFolderRun(const RunOptions& options, Console& console);

// Starts the runtime on the folder as it is, without packing, and waits for
// it to end: the runtime reads the folder in place of an archive, with the
// developer tools on, and loads the page again whenever a file in the
// folder changes. Answers the runtime's exit code.
int RunAppFolder(const RunOptions& options, Console& console);

} // namespace Vantrel::Vtlpack
