#pragma once

#include "archive/FolderArchive.hpp"
#include "archive/MemIniFile.hpp"
#include "archive/ZipArchive.hpp"
#include "browser/EdgeEx.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {
class TExeUtils;
}

namespace Vantrel::Runtime {

// The start-up values, as LoadExeZip found them. The archive, the settings
// and the folder are LoadExeZip's and live until the process ends.
struct TStartupValues {
    const Archive::TZipArchive* AppZip = nullptr;
    const Archive::TMemIniFile* AppIni = nullptr;
    // The app folder read in place of the archive when `vtlpack run` started
    // this runtime; nullptr for a packaged app.
    const Archive::TFolderArchive* AppFolder = nullptr;
    std::string AppID = {};
    std::string AppName = {};
    std::string AppZipDir = {};
    std::string AppIndexHtml = {};
    std::string AppDataDirPath = {};
    std::string AppWebViewDirPath = {};
    // The loader library's path (`WebView2LoaderPath`) and what it reads
    // from the environment, for every browser control.
    Browser::TEdgeBrowserLoader BrowserLoader = {};
};

inline constexpr std::string_view SettingsSection = "App";

// The browser switches used when the settings give none. Web security stays
// on: the pages have an origin of their own on every system.
inline constexpr std::string_view DefaultWebviewArguments =
    "--disable-logging --disable-features=RendererCodeIntegrity "
    "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required";

// The value of WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS for the setting as read:
// blank means the defaults; anything else replaces them whole.
std::string BrowserArgumentsFor(std::string_view webviewArguments);

// Opens the archive appended to the running executable (or, in a runtime
// without one that `vtlpack run` started, the app folder it names), reads the settings,
// prepares the data folder and the browser's environment, makes sure the
// browser runtime is installed and asks for the password. Returns only when
// all of that succeeded; every other outcome ends the process with exit
// code 0. `Arguments` are the command-line arguments after the program.
TStartupValues LoadExeZip(const std::vector<std::string>& Arguments);

// Whether a start may skip the password prompt: only a further instance
// ("ID URL") whose starter proved, through the variable it set for this
// process alone, that this application had its password typed. Anything
// typed by hand, the ID alone included, gets the prompt.
bool StartSkipsPasswordPrompt(const std::vector<std::string>& Arguments, std::string_view appId,
                              std::string_view password,
                              const std::optional<std::string>& furtherInstanceProof);

// The single-instance rule: a start may go on when no other instance holds
// the lock, or when it was asked to open a further window ("ID URL").
bool SingleInstanceAllowsStart(bool otherInstanceRunning, const std::vector<std::string>& Arguments,
                               std::string_view appId);

} // namespace Vantrel::Runtime
