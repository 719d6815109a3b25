// The entry point of a packaged application.
#include "platform/CommandLine.hpp"
#include "platform/LibrarySearch.hpp"
#include "platform/PrivateFiles.hpp"
#include "platform/SingleInstance.hpp"
#include "platform/UiThread.hpp"
#include "runtime/ExeZipLoader.hpp"
#include "runtime/MainForm.hpp"

#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

using namespace Vantrel;

int main(int argc, char** argv) {
    Platform::LoadLibrariesFromSystemFoldersOnly();
    std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    Platform::KeepCreatedFilesPrivate();
    const Runtime::TStartupValues app = Runtime::LoadExeZip(arguments);

    // The lock lives until the process ends; the system releases it then.
    if (!app.AppIni->ReadBool(Runtime::SettingsSection, "AllowInstances", false)) {
        static Platform::SingleInstanceLock instanceLock(app.AppID);
        if (!Runtime::SingleInstanceAllowsStart(instanceLock.AlreadyExisted(), arguments,
                                                app.AppID)) {
            // Quiet for the user, as the rule wants; a developer whose
            // `vtlpack run` ends at once learns why.
            std::fprintf(stderr, "%s: another instance of %s runs (AllowInstances=1 allows more)\n",
                         app.AppName.c_str(), app.AppID.c_str());
            return 0;
        }
    }

    Platform::UiThread::Initialize();
    std::optional<Runtime::TMainForm> mainForm;
    try {
        mainForm.emplace(app, arguments);
    } catch (const std::exception& error) {
        // No window could be made (no display, for one), so there is none to
        // say why in: standard error does, and start-up ends as it always
        // does.
        std::fprintf(stderr, "%s: %s\n", app.AppName.c_str(), error.what());
        return 0;
    }
    mainForm->OnClosed = [] { Platform::UiThread::QuitLoop(); };
    mainForm->Show();
    Platform::UiThread::RunLoop();
    return 0;
}
