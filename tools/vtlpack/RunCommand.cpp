/*
 * Starts an app directly from its folder. PlanAppFolderRun checks the settings, the start page,
 * the runtime and the loader library in turn and returns normalized paths; RunAppFolder passes the
 * folder and the loader on through environment variables, starts the runtime and waits for it.
 * What is refused here is thrown as EVtlpackError, before the runtime starts.
 */
#include "vtlpack/RunCommand.hpp"

#include "archive/FolderArchive.hpp"
#include "platform/Environment.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/Process.hpp"
#include "platform/Target.hpp"
#include "platform/Utf8Path.hpp"
#include "vtlpack/AppFolder.hpp"
#include "vtlpack/BuildChecks.hpp"
#include "vtlpack/BuildCommand.hpp"

#include <ostream>
#include <system_error>

namespace Vantrel::Vtlpack {

namespace fs = std::filesystem;
using Platform::PathFromUtf8;
using Platform::Utf8FromPath;

namespace {

constexpr const char* RuntimeFileName =
    Platform::IsWindows ? "VantrelRuntime.exe" : "VantrelRuntime";

fs::path RuntimeBesideVtlpack() {
    const fs::path runtime =
        PathFromUtf8(Platform::CurrentExecutablePath()).parent_path() / RuntimeFileName;
    // With an error code the check doesn't throw, so a path that can't be examined gets the same
    // advice as a missing runtime.
    std::error_code error;
    if (!fs::is_regular_file(runtime, error)) {
        throw EVtlpackError("no runtime beside vtlpack (" + Utf8FromPath(runtime) +
                            "): give one with --runtime, such as build/linux/release/" +
                            RuntimeFileName);
    }
    return runtime;
}

// On Windows every target but Linux counts as local; elsewhere only Linux does.
bool RunsHere(Archive::RuntimeTarget target) {
    return Platform::IsWindows ? target != Archive::RuntimeTarget::Linux
                               : target == Archive::RuntimeTarget::Linux;
}

// Falls back to the path as given when the current folder can't be determined, so this never fails
// through the error code.
fs::path Absolute(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal();
}

} // namespace

RunPlan PlanAppFolderRun(const RunOptions& options, Console& console) {
    const CheckedSettings settings = ReadCheckedSettings(options.appDir, std::nullopt, console);
    // The start page is looked up among files only: folders can't be one, and the settings entry
    // is left out too.
    std::vector<std::string> names;
    for (const AppFolderItem& item : ListAppFolder(options.appDir, {}, console)) {
        if (!item.folder && item.name != Archive::SettingsEntryName) {
            names.push_back(item.name);
        }
    }
    CheckStartPage(settings.required.indexHtml, names, options.appDir);

    const fs::path runtimePath = options.runtime ? *options.runtime : RuntimeBesideVtlpack();
    const RuntimeImage runtime = CheckRuntime(runtimePath);
    // Checked before the loader is chosen, so a runtime for another system is reported as such and
    // not as a loader problem.
    if (!RunsHere(runtime.target)) {
        throw EVtlpackError("the runtime " + Utf8FromPath(runtimePath) +
                            " is for another system: vtlpack run starts a runtime of this one; "
                            "package the app with vtlpack build to try it there");
    }
    const fs::path loader =
        ChooseLoaderLibrary(options.loader, runtimePath, runtime.kind, runtime.target);
    // The app folder trails a separator when the slash was typed; the
    // runtime takes its page paths below the folder either way.
    fs::path appDir = Absolute(options.appDir);
    // "app/" keeps its slash through normalization and so has no file name; its parent path is
    // "app" without the slash.
    if (!appDir.has_filename() && appDir.has_parent_path()) {
        appDir = appDir.parent_path();
    }
    return {appDir, Absolute(runtimePath), Absolute(loader)};
}

int RunAppFolder(const RunOptions& options, Console& console) {
    const RunPlan plan = PlanAppFolderRun(options, console);
    // Set here, the variables reach the runtime and what it starts (a
    // further window of the app reads the same folder); they mean nothing
    // to a packaged app.
    if (!Platform::WriteEnvironmentVariable(std::string(Archive::AppFolderVariable),
                                            Utf8FromPath(plan.appDir)) ||
        !Platform::WriteEnvironmentVariable(std::string(Archive::LoaderLibraryVariable),
                                            Utf8FromPath(plan.loader))) {
        throw EVtlpackError("cannot set the runtime's environment");
    }
    console.err << "vtlpack: running " << Utf8FromPath(plan.appDir)
                << " (the page reloads when a file in it changes; close the window to stop)"
                << std::endl;
    // The argument list is empty: the runtime learns the folder and the loader from the variables
    // set above, which must therefore come first.
    const Platform::Result<int> ended = Platform::RunProgramAndWait(Utf8FromPath(plan.runtime), {});
    if (!ended) {
        throw EVtlpackError("cannot start the runtime " + Utf8FromPath(plan.runtime) + ": " +
                            ended.ErrorMessage());
    }
    return ended.Value();
}

} // namespace Vantrel::Vtlpack
