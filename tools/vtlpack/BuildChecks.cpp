/*
 * Checks the inputs of a build: the runtime, the loader library, the app ID, the start page and
 * the keys of the settings. The checks that refuse throw EVtlpackError; those that warn write to
 * `console.err` and return. CheckIsOurRuntime has to come before ChooseLoaderLibrary, because the
 * ImageKind it returns is what the loader's format and machine are compared with. Unknown keys are
 * compared without regard to case, and an edit distance finds the known key to suggest.
 */
#include "vtlpack/BuildChecks.hpp"

#include "archive/MemIniFile.hpp"
#include "platform/MappedFile.hpp"
#include "platform/Utf8Path.hpp"
#include "shared/Paths.hpp"
#include "shared/Unicode.hpp"
#include "vtlpack/PackageIdentity.hpp"

#include <algorithm>
#include <array>
#include <numeric>

namespace Vantrel::Vtlpack {

namespace fs = std::filesystem;
using Archive::ImageFormat;
using Archive::ImageKind;
using Archive::RuntimeTarget;
using Platform::Utf8FromPath;

namespace {

// The keys of section [App] that the runtime reads.
constexpr std::array<std::string_view, 29> AppKeys = {"ID",
                                                      "Name",
                                                      "DirName",
                                                      "IndexHtml",
                                                      "Theme",
                                                      "WebviewArguments",
                                                      "EdgeInstaller",
                                                      "InstallFormColor",
                                                      "InstallIndicatorColor",
                                                      "InstallIndicatorType",
                                                      "Password",
                                                      "AllowInstances",
                                                      "AllowDebug",
                                                      "AllowZoom",
                                                      "AllowContextMenu",
                                                      "Top",
                                                      "Left",
                                                      "Width",
                                                      "Height",
                                                      "MaxWidth",
                                                      "MaxHeight",
                                                      "MinWidth",
                                                      "MinHeight",
                                                      "WindowPosition",
                                                      "WindowStyle",
                                                      "WindowBorder",
                                                      "WindowState",
                                                      "WindowOrder",
                                                      "DynamicAppTitle"};

std::string Quoted(const fs::path& path) {
    return "\"" + Utf8FromPath(path) + "\"";
}

// The cases are the machine numbers of PE headers, and CheckLoaderFits asks for a name just for
// Windows targets. Another number is shown in decimal: 0x1C4 becomes "machine 452".
std::string MachineName(std::uint16_t machine) {
    switch (machine) {
    case 0x8664:
        return "x64";
    case 0x14C:
        return "x86";
    case 0xAA64:
        return "ARM64";
    default:
        return "machine " + std::to_string(machine);
    }
}

// Letters typed wrong, left out, added or swapped with their neighbour.
std::size_t TypingDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i letters of `a` and the first j of `b`, so the
    // last cell holds the answer. The extra row and column stand for the empty prefix.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        // Against an empty text each letter costs one step; the first row is filled the same way
        // below.
        d[i][0] = i;
    }
    std::iota(d[0].begin(), d[0].end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The three ways to get here: drop a letter of `a`, add one of `b`, or keep or replace
            // a letter.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours count as one slip: "widht" against "width" ends at 1, where
            // two replacements would give 2. The tests of i and j keep the indexes from going
            // below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// Throws when the file cannot be read and when it is no image, so the caller gets a kind it can
// compare at once.
ImageKind ReadLibraryKind(const fs::path& loader) {
    const auto file = Platform::MappedFile::Open(Utf8FromPath(loader));
    if (!file) {
        throw EVtlpackError("cannot read the loader library " + Quoted(loader) + ": " +
                            file.LastError());
    }
    const auto kind = Archive::ReadImageKind(file.Bytes());
    if (!kind) {
        throw EVtlpackError("the loader library " + Quoted(loader) +
                            " is not a library at all (neither PE nor ELF)");
    }
    return *kind;
}

// Applied to a loader given by the user and to the one found beside a Linux runtime alike.
void CheckLoaderFits(const fs::path& loader, const ImageKind& runtimeKind, RuntimeTarget target) {
    const ImageKind kind = ReadLibraryKind(loader);
    // Tested first, so that swapped options get their own message instead of the general one about
    // a library that does not fit.
    if (kind.carriesRuntimeMarker) {
        throw EVtlpackError("the loader library " + Quoted(loader) +
                            " is a Vantrel runtime: were --runtime and --loader swapped?");
    }
    if (target == RuntimeTarget::Linux) {
        // Comparing formats also tells 32-bit from 64-bit ELF, which are separate values of
        // ImageFormat.
        if (kind.format != runtimeKind.format || !kind.isLibrary ||
            kind.machine != runtimeKind.machine) {
            throw EVtlpackError("the loader library " + Quoted(loader) +
                                " is not an engine library for this Linux runtime: give "
                                "--loader the " +
                                std::string(Archive::LinuxEngineLibraryEntryName) +
                                " built with it (beside it in the release folder)");
        }
        return;
    }
    // Either PE format passes here; it is the machine comparison that keeps an x86 DLL from a x64
    // runtime.
    const bool isPe = kind.format == ImageFormat::Pe32 || kind.format == ImageFormat::Pe32Plus;
    if (!isPe || !kind.isLibrary || kind.machine != runtimeKind.machine) {
        const std::string machine = MachineName(runtimeKind.machine);
        throw EVtlpackError("the loader library " + Quoted(loader) + " is not a " + machine +
                            " DLL, as this " + machine +
                            " Windows runtime needs: give --loader the WebView2Loader.dll of "
                            "the WebView2 SDK's build/native/" +
                            (target == RuntimeTarget::Win32 ? "x86" : "x64") + " folder");
    }
}

} // namespace

ImageKind CheckIsOurRuntime(const fs::path& runtime, std::span<const std::byte> file) {
    const auto kind = Archive::ReadImageKind(file);
    // The marker decides, whatever the file is called. It is tested before isLibrary, so an image
    // that carries it is accepted whichever kind it is, and being a library matters just for the
    // choice of message.
    if (kind && kind->carriesRuntimeMarker) {
        return *kind;
    }
    if (kind && kind->isLibrary) {
        throw EVtlpackError("the runtime " + Quoted(runtime) +
                            " is a library, not a Vantrel runtime: were --runtime and --loader "
                            "swapped?");
    }
    // Reached by executables without the marker and by files that are neither PE nor ELF.
    throw EVtlpackError("the runtime " + Quoted(runtime) +
                        " is not a Vantrel runtime: give --runtime the VantrelRuntime (Linux) or "
                        "VantrelRuntime.exe (Windows) of a build's release folder");
}

fs::path ChooseLoaderLibrary(const std::optional<fs::path>& given, const fs::path& runtime,
                             const ImageKind& runtimeKind, RuntimeTarget target) {
    fs::path loader;
    // A given path is not probed here: CheckLoaderFits opens it and reports one that cannot be
    // read.
    if (given) {
        loader = *given;
    } else if (target == RuntimeTarget::Linux) {
        loader = runtime.parent_path() /
                 Platform::PathFromUtf8(std::string(Archive::LinuxEngineLibraryEntryName));
        std::error_code error;
        // Tested before CheckLoaderFits opens the file, so that a user who never named a loader
        // learns about --loader instead of seeing a bare read error.
        if (!fs::is_regular_file(loader, error)) {
            throw EVtlpackError("a Linux runtime needs its engine library, and " + Quoted(loader) +
                                " is not there: give --loader the " +
                                std::string(Archive::LinuxEngineLibraryEntryName) +
                                " built with the runtime");
        }
    } else {
        // There is no file to fall back on for Windows, so the option is required there.
        throw EVtlpackError(
            "a Windows runtime needs the WebView2 loader library: give --loader the "
            "WebView2Loader.dll of the WebView2 SDK's build/native/" +
            std::string(target == RuntimeTarget::Win32 ? "x86" : "x64") + " folder");
    }
    CheckLoaderFits(loader, runtimeKind, target);
    return loader;
}

void CheckAppId(std::string_view id) {
    if (!Shared::Paths::IsUsableAppID(id)) {
        throw EVtlpackError("the ID \"" + std::string(id) +
                            "\" cannot name the app's data folder, so the app would end at "
                            "every start: give [App] an ID without \"/\", \"\\\" or \":\", "
                            "such as com.example.notes");
    }
}

void CheckStartPage(std::string_view indexHtml, const std::vector<std::string>& appFiles,
                    const fs::path& appDir) {
    // The page is looked up in the archive without its query or fragment,
    // and without regard to the case of A to Z.
    const std::string page =
        Shared::Unicode::AsciiLowerCase(indexHtml.substr(0, indexHtml.find_first_of("?#")));
    // With IndexHtml set to "Index.html?tab=1", `page` is "index.html"; the app's names are
    // lowered as well, so a file "INDEX.HTML" matches. Without "?" or "#" the search answers npos
    // and the whole text is kept.
    if (std::ranges::any_of(appFiles, [&](const std::string& name) {
            return Shared::Unicode::AsciiLowerCase(name) == page;
        })) {
        return;
    }
    throw EVtlpackError("the start page \"" + std::string(indexHtml) + "\" is not in " +
                        Quoted(appDir) +
                        ": add it, or set IndexHtml in [App] to the page to open (relative to "
                        "the app folder)");
}

std::string NearestKnownKey(std::string_view key, std::span<const std::string_view> known) {
    const std::string lower = Shared::Unicode::AsciiLowerCase(key);
    std::string nearest;
    // Up to a third of the letters may be wrong, and never more than three.
    std::size_t best = std::min<std::size_t>(3, std::max<std::size_t>(1, key.size() / 3)) + 1;
    // `best` starts one above the allowed distance, because a candidate has to be strictly below
    // it. A key of 9 letters allows 3 and starts at 4; one of 5 allows 1 and starts at 2, so
    // "Widht" still finds "Width". Among equally near candidates the first one stays.
    for (const std::string_view candidate : known) {
        const std::size_t distance =
            TypingDistance(lower, Shared::Unicode::AsciiLowerCase(candidate));
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

void WarnOfUnknownKeys(std::string_view settings, Console& console) {
    Archive::TMemIniFile ini;
    ini.LoadFromBytes(settings);
    // The version keys come from VersionFields, so a field added there is known here without
    // another change.
    std::vector<std::string_view> packageKeys = {"Icon", "Plain"};
    for (const VersionField& field : VersionFields) {
        packageKeys.push_back(field.key);
    }
    // The spans point into AppKeys and `packageKeys`. The vector must be complete by now, as a
    // later push_back could move its elements.
    const std::pair<std::string_view, std::span<const std::string_view>> sections[] = {
        {"App", AppKeys}, {"Package", packageKeys}};
    for (const auto& [section, known] : sections) {
        for (const std::string& key : ini.ReadSectionKeys(section)) {
            // A key that differs from a known one in case alone brings no warning, so "indexhtml"
            // passes.
            const std::string lower = Shared::Unicode::AsciiLowerCase(key);
            if (std::ranges::any_of(known, [&](std::string_view k) {
                    return Shared::Unicode::AsciiLowerCase(k) == lower;
                })) {
                continue;
            }
            // Searched within the key's own section, so a key of [Package] typed in [App] is not
            // suggested as a near match of itself.
            const std::string nearest = NearestKnownKey(key, known);
            console.err << "vtlpack: warning: [" << section << "] has no key \"" << key
                        << "\"; it is ignored"
                        << (nearest.empty() ? "" : " (did you mean \"" + nearest + "\"?)") << "\n";
        }
    }
}

void WarnOfMissingInstaller(std::string_view settings, Console& console) {
    Archive::TMemIniFile ini;
    ini.LoadFromBytes(settings);
    // An absent key counts as true, so the warning appears unless the settings turn EdgeInstaller
    // off.
    if (!ini.ReadBool("App", "EdgeInstaller", true)) {
        return;
    }
    console.err
        << "vtlpack: warning: no --installer: where the WebView2 runtime is missing, users are "
           "offered its installation and, after Accept, told \"You cancel the installation of "
           "Microsoft WebView2 runtime\"; give --installer MicrosoftEdgeWebview2Setup.exe (the "
           "Evergreen bootstrapper), or set EdgeInstaller=0 to tell them the runtime is "
           "required\n";
}

} // namespace Vantrel::Vtlpack
