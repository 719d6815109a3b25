#pragma once

#include "archive/ExeUtils.hpp"
#include "vtlpack/AppSettings.hpp"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Vtlpack {

// A text of a Windows executable's version information: its key in the
// settings' [Package] section, its command-line option, and where it goes.
struct VersionField {
    std::string_view key;
    std::string_view option;
    std::string Archive::TExeVersionTexts::*text;
};

extern const std::array<VersionField, 11> VersionFields;

// How a packaged application presents itself to the desktop: its icon and
// the texts of its version information, by key.
struct PackageIdentity {
    std::optional<std::filesystem::path> icon;
    std::map<std::string, std::string, std::less<>> texts;
};

// The [Package] section of the settings (which the runtime never reads):
// `Icon`, relative to the settings file's folder, and the version texts.
PackageIdentity ReadPackageSection(std::string_view iniBytes,
                                   const std::filesystem::path& settingsFolder);

// Reads and checks the icon file as the executable stamping does, so a bad
// icon fails the same way for every target. Throws EVtlpackError.
std::string ReadIconFile(const std::filesystem::path& icon);

// Gives the Windows runtime at `exe` the icon and the version texts; texts
// not given default to the application's name, ID and `fileName`, versions
// to 1.0.0.0, the rest to empty. A runtime without version information is
// only an error when texts were asked for. Throws EVtlpackError.
void StampWindowsRuntime(const std::filesystem::path& exe, const PackageIdentity& identity,
                         const RequiredSettings& settings, const std::string& fileName);

// A freedesktop.org desktop entry that starts the packaged application.
std::string MakeDesktopEntry(const RequiredSettings& settings, const PackageIdentity& identity,
                             const std::filesystem::path& executable,
                             const std::optional<std::filesystem::path>& iconPath);

} // namespace Vantrel::Vtlpack
