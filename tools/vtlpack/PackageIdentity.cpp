/*
 * Handles what identifies a packaged app: its icon, its version texts and its desktop entry.
 * ReadPackageSection gathers the icon path and texts from the settings into a PackageIdentity,
 * which StampWindowsRuntime writes into a Windows executable and MakeDesktopEntry turns into text
 * for Linux. VersionFields ties the reading and stamping together, as both walk the same table,
 * and texts that are not given stay out of the map so that defaults can apply.
 */
#include "vtlpack/PackageIdentity.hpp"

#include "archive/IconFile.hpp"
#include "archive/MemIniFile.hpp"
#include "archive/PeResources.hpp"
#include "platform/Utf8Path.hpp"
#include "vtlpack/Vtlpack.hpp"

#include <fstream>
#include <iterator>

namespace Vantrel::Vtlpack {

namespace fs = std::filesystem;
using Archive::TExeVersionTexts;

// Each row joins a settings key, an option name and the member that takes the text. The key also
// indexes PackageIdentity::texts, so its spelling must agree everywhere; it may differ from the
// member's, as OriginalFilename does from OriginalFileName.
const std::array<VersionField, 11> VersionFields = {{
    {"CompanyName", "--company-name", &TExeVersionTexts::CompanyName},
    {"FileDescription", "--file-description", &TExeVersionTexts::FileDescription},
    {"FileVersion", "--file-version", &TExeVersionTexts::FileVersion},
    {"InternalName", "--internal-name", &TExeVersionTexts::InternalName},
    {"LegalCopyright", "--legal-copyright", &TExeVersionTexts::LegalCopyright},
    {"LegalTrademarks", "--legal-trademarks", &TExeVersionTexts::LegalTrademarks},
    {"OriginalFilename", "--original-filename", &TExeVersionTexts::OriginalFileName},
    {"ProgramID", "--program-id", &TExeVersionTexts::ProgramID},
    {"ProductName", "--product-name", &TExeVersionTexts::ProductName},
    {"ProductVersion", "--product-version", &TExeVersionTexts::ProductVersion},
    {"Comments", "--comments", &TExeVersionTexts::Comments},
}};

namespace {

constexpr std::string_view PackageSection = "Package";
constexpr std::string_view DefaultVersion = "1.0.0.0";

std::string Quoted(const fs::path& path) {
    return "\"" + Platform::Utf8FromPath(path) + "\"";
}

// Desktop entry values escape backslashes and line breaks.
std::string DesktopValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        // A raw line break would end the value and start a new line of the entry. Carriage returns
        // are dropped, so CRLF comes out as a single \n escape.
        value += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "" : std::string(1, c);
    }
    return value;
}

// Exec= quotes every argument and escapes what the desktop entry format reserves
// inside quotes, then the backslashes once more for the value's own level.
std::string DesktopExec(const fs::path& executable) {
    // Two levels of escaping: /opt/a$b first becomes "/opt/a\$b" in quotes, and DesktopValue then
    // doubles the backslash to give "/opt/a\\$b".
    std::string quoted = "\"";
    for (const char c : Platform::Utf8FromPath(executable)) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        // A single percent sign would start a field code in Exec, so a literal one is doubled.
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return DesktopValue(quoted + "\"");
}

} // namespace

PackageIdentity ReadPackageSection(std::string_view iniBytes, const fs::path& settingsFolder) {
    Archive::TMemIniFile ini;
    ini.LoadFromBytes(iniBytes);
    PackageIdentity identity;
    if (const std::string icon = ini.ReadString(PackageSection, "Icon", ""); !icon.empty()) {
        // A relative icon path counts from the settings folder, not the working directory; an
        // absolute one replaces that folder altogether.
        identity.icon = settingsFolder / Platform::PathFromUtf8(icon);
    }
    for (const VersionField& field : VersionFields) {
        // An empty value counts as not given, so it cannot blank out a default later.
        if (std::string text = ini.ReadString(PackageSection, field.key, ""); !text.empty()) {
            identity.texts.emplace(field.key, std::move(text));
        }
    }
    return identity;
}

std::string ReadIconFile(const fs::path& icon) {
    std::error_code error;
    const auto size = fs::file_size(icon, error);
    if (error) {
        throw EVtlpackError("cannot read the icon " + Quoted(icon) + ": " + error.message());
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > Archive::MaxIconFileSize) {
        throw EVtlpackError(Quoted(icon) + ": Icon file is too large");
    }
    std::ifstream file(icon, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Reading through stream buffer iterators does not set the stream's error state, so the size
    // comparison is what catches a short read; the stream test catches a failed open.
    if (!file || bytes.size() != size) {
        throw EVtlpackError("cannot read the icon " + Quoted(icon));
    }
    try {
        // Parsed only to have a malformed icon rejected; the result is dropped and the file's
        // bytes are returned unchanged.
        Archive::ParseIconFile(std::as_bytes(std::span(bytes)));
    } catch (const Archive::EPeResourceError& why) {
        throw EVtlpackError(Quoted(icon) + ": " + why.what());
    }
    return bytes;
}

void StampWindowsRuntime(const fs::path& exe, const PackageIdentity& identity,
                         const RequiredSettings& settings, const std::string& fileName) {
    const std::string exePath = Platform::Utf8FromPath(exe);
    if (identity.icon) {
        try {
            Archive::TExeUtils::ChangeExeIcon(exePath, Platform::Utf8FromPath(*identity.icon));
        } catch (const Archive::EPeResourceError& why) {
            throw EVtlpackError("cannot give the runtime the icon " + Quoted(*identity.icon) +
                                ": " + why.what());
        }
    }
    TExeVersionTexts texts;
    texts.FileDescription = texts.ProductName = settings.name;
    texts.InternalName = settings.id;
    texts.OriginalFileName = fileName;
    texts.FileVersion = texts.ProductVersion = DefaultVersion;
    for (const VersionField& field : VersionFields) {
        if (const auto given = identity.texts.find(field.key); given != identity.texts.end()) {
            texts.*field.text = given->second;
        }
    }
    std::string failure;
    if (!Archive::TExeUtils::UpdateExeInfo(exePath, texts, &failure)) {
        // Runtimes without a version template only matter when texts were
        // asked for.
        const bool lacksTemplate = failure.ends_with("has no version information");
        if (!lacksTemplate || !identity.texts.empty()) {
            throw EVtlpackError("cannot write the version information: " + failure);
        }
    }
}

std::string MakeDesktopEntry(const RequiredSettings& settings, const PackageIdentity& identity,
                             const fs::path& executable, const std::optional<fs::path>& iconPath) {
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopValue(settings.name) +
                        "\nExec=" + DesktopExec(executable) + "\n";
    // Only a FileDescription that was given becomes the comment; the app's name does not stand in
    // for it as it does in StampWindowsRuntime.
    if (const auto comment = identity.texts.find("FileDescription");
        comment != identity.texts.end()) {
        entry += "Comment=" + DesktopValue(comment->second) + "\n";
    }
    if (iconPath) {
        entry += "Icon=" + DesktopValue(Platform::Utf8FromPath(*iconPath)) + "\n";
    }
    return entry + "Terminal=false\n";
}

} // namespace Vantrel::Vtlpack
