#pragma once

#include "archive/ArchiveEntries.hpp"
#include "archive/ImageKind.hpp"
#include "vtlpack/AppFolder.hpp"
#include "vtlpack/AppSettings.hpp"
#include "vtlpack/Vtlpack.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Vtlpack {

struct BuildOptions {
    std::filesystem::path appDir;
    std::filesystem::path runtime;
    std::filesystem::path output;
    std::optional<std::filesystem::path> ini;
    std::optional<std::filesystem::path> webViewScript;
    std::optional<std::filesystem::path> loader;
    std::optional<std::filesystem::path> installer;
    // The application's icon: stamped into a Windows runtime, carried in the
    // archive for a Linux one. Overrides Icon of the settings' [Package].
    std::optional<std::filesystem::path> icon;
    // Version texts by their [Package] key; they override that section's.
    std::map<std::string, std::string, std::less<>> versionTexts;
    // Also write a desktop entry (and the icon) beside a Linux output.
    bool desktopEntry = false;
    // Whether symbolic links that lead outside the app folder are packed
    // (their targets) or refused.
    ExternalLinks externalLinks = ExternalLinks::Refuse;
    // App files stored unencrypted (`MatchesPlainPattern`), besides those
    // of the settings' [Package] key Plain.
    std::vector<std::string> plainPatterns;
};

// The settings of an app folder: `ini`, else APPDIR/vtl.ini.
struct CheckedSettings {
    std::filesystem::path path;
    std::string bytes;
    RequiredSettings required;
};
// Reads them, refusing settings without ID, Name or DirName and a DirName
// or ID the runtime would refuse; warns of unknown keys.
CheckedSettings ReadCheckedSettings(const std::filesystem::path& appDir,
                                    const std::optional<std::filesystem::path>& ini,
                                    Console& console);

struct RuntimeImage {
    Archive::RuntimeTarget target;
    Archive::ImageKind kind;
};
// Refuses a runtime that is not one of ours or already carries an archive.
RuntimeImage CheckRuntime(const std::filesystem::path& runtime);

// Writes a fresh copy of the runtime with the app's archive appended. The
// output appears whole or not at all: it is written beside its place and
// renamed at the end. Throws EVtlpackError saying what is wrong.
void BuildPackagedApp(const BuildOptions& options, Console& console);

} // namespace Vantrel::Vtlpack
