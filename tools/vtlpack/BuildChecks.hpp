#pragma once

#include "archive/ArchiveEntries.hpp"
#include "archive/ImageKind.hpp"
#include "vtlpack/Vtlpack.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What vtlpack refuses because the packaged app could not run, and what it
// warns of because the app would run without something. Every message says
// what to do instead.
namespace Vantrel::Vtlpack {

// Refuses a runtime that is not one of ours (a library, our engine, any
// other program). `file` holds the runtime's bytes.
Archive::ImageKind CheckIsOurRuntime(const std::filesystem::path& runtime,
                                     std::span<const std::byte> file);

// The loader library to pack: `given`, when it is one for the runtime's
// target; for a Linux runtime without one, the engine library beside the
// runtime. Throws EVtlpackError when there is none or it does not fit.
std::filesystem::path ChooseLoaderLibrary(const std::optional<std::filesystem::path>& given,
                                          const std::filesystem::path& runtime,
                                          const Archive::ImageKind& runtimeKind,
                                          Archive::RuntimeTarget target);

// Refuses an ID that the runtime would refuse at every start.
void CheckAppId(std::string_view id);

// Refuses a start page that is not among the app's files. `appFiles` are
// the names inside the app folder, with "/" between parts.
void CheckStartPage(std::string_view indexHtml, const std::vector<std::string>& appFiles,
                    const std::filesystem::path& appDir);

// Warns of keys in [App] and [Package] that nothing reads, naming the
// nearest known key.
void WarnOfUnknownKeys(std::string_view settings, Console& console);

// Warns that a Windows app packed without the browser runtime's installer
// cannot install it where it is missing.
void WarnOfMissingInstaller(std::string_view settings, Console& console);

// The known key nearest to `key` by letters typed wrong, left out or added
// (case aside), or empty when none is near.
std::string NearestKnownKey(std::string_view key, std::span<const std::string_view> known);

} // namespace Vantrel::Vtlpack
