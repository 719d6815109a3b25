/*
 * Builds a packaged app: a copy of the runtime executable with a zip archive appended.
 * BuildPackagedApp first checks settings, runtime, loader and app folder, and collects
 * PlannedEntry records, which hold paths and sizes but no content. It then works on a temporary
 * file beside the output: the runtime is copied, stamped if it is for Windows, and the archive is
 * appended. Only after that is the file renamed to the output, so a build that fails earlier
 * leaves an existing output as it was. CheckRuntime and ReadCheckedSettings do not depend on the
 * rest and can be used without a build.
 */
#include "vtlpack/BuildCommand.hpp"

#include "archive/ArchiveEntries.hpp"
#include "archive/ArchivePassword.hpp"
#include "archive/ImageLayout.hpp"
#include "archive/ZipWriter.hpp"
#include "platform/MappedFile.hpp"
#include "platform/Utf8Path.hpp"
#include "shared/SysUtils.hpp"
#include "vtlpack/AppFolder.hpp"
#include "vtlpack/AppSettings.hpp"
#include "vtlpack/BuildChecks.hpp"
#include "vtlpack/PackageIdentity.hpp"
#include "vtlpack/PlainFiles.hpp"
#include "vtlpack/ProgressBar.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

namespace Vantrel::Vtlpack {

namespace fs = std::filesystem;
using Platform::Utf8FromPath;

namespace {

// One entry of the archive to write, read from a file.
struct PlannedEntry {
    std::string name;
    // Empty for a folder entry, which has no content to read.
    fs::path source;
    // Measured when the entry is planned, while the content is read later, in AppendArchive.
    std::uint64_t size = 0;
    // Keeps its default when the file's time cannot be read.
    Archive::DosDateTime modified;
    bool folder = false;
    // PlanAppFiles changes this to Plain for app files that match a plain pattern; the other
    // entries keep the password.
    Archive::EntryCipher cipher = Archive::EntryCipher::ArchivePassword;
};

std::string Quoted(const fs::path& path) {
    return "\"" + Utf8FromPath(path) + "\"";
}

// Streams do not say why they failed, so the reason is taken from errno. Callers set errno to 0
// before they open a file, or the reason of some earlier failure could be shown.
std::string DescribeErrno() {
    return std::generic_category().message(errno);
}

std::string ReadWholeFile(const fs::path& path, const char* what) {
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw EVtlpackError("cannot read " + std::string(what) + " " + Quoted(path) + ": " +
                            DescribeErrno());
    }
    // Read through the buffer, not character by character: the runtime
    // alone is tens of megabytes.
    std::ostringstream content;
    // An empty file sets the fail state of `content`, not of `file`, so it comes back as an empty
    // string and not as an error.
    content << file.rdbuf();
    if (file.bad()) {
        throw EVtlpackError("cannot read " + std::string(what) + " " + Quoted(path));
    }
    return std::move(content).str();
}

// Looks at the file while the build is still planning, so a missing or unreadable size stops it
// before any output is begun. `what` names the file's role in the messages.
PlannedEntry PlanFile(std::string name, const fs::path& source, const char* what) {
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        throw EVtlpackError("cannot read " + std::string(what) + " " + Quoted(source) +
                            (fs::exists(source, error) ? ": not a file" : ": no such file"));
    }
    PlannedEntry entry{std::move(name), source, fs::file_size(source, error), {}};
    // On failure file_size has answered the largest possible number, so the entry must not be used
    // before this test.
    if (error) {
        throw EVtlpackError("cannot read " + std::string(what) + " " + Quoted(source) + ": " +
                            error.message());
    }
    const auto modified = fs::last_write_time(source, error);
    // A time that cannot be read is no reason to refuse the file; the entry then goes without one.
    if (!error) {
        // File times run on a clock of their own, so they are converted to the system clock before
        // they become the DOS time of a zip entry.
        entry.modified = Archive::ToDosDateTime(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(modified)));
    }
    return entry;
}

// DirName names a folder inside the archive: relative, "/" between parts,
// none of them empty, "." or "..".
void CheckDirName(const std::string& dirName) {
    bool valid = dirName.find('\\') == std::string::npos && dirName.find(':') == std::string::npos;
    std::size_t start = 0;
    while (valid) {
        // For the last part find answers npos, which min turns into the length of the text.
        const std::size_t end = std::min(dirName.find('/', start), dirName.size());
        const std::string_view part = std::string_view(dirName).substr(start, end - start);
        // "a/b/" gives the parts "a", "b" and, after the last slash, an empty one, which is
        // refused. An empty DirName is one empty part and is refused as well.
        valid = !part.empty() && part != "." && part != "..";
        if (end == dirName.size()) {
            break;
        }
        start = end + 1;
    }
    if (!valid) {
        throw EVtlpackError("DirName \"" + dirName +
                            "\" is not a folder name inside the archive (parts separated by "
                            "\"/\", no \".\" or \"..\", no trailing \"/\")");
    }
}

} // namespace

RuntimeImage CheckRuntime(const fs::path& runtime) {
    const auto file = Platform::MappedFile::Open(Utf8FromPath(runtime));
    if (!file) {
        throw EVtlpackError("cannot read the runtime: " + file.LastError());
    }
    const auto layout = Archive::ReadImageLayout(file.Bytes());
    if (!layout) {
        throw EVtlpackError("the runtime " + Quoted(runtime) + " is not a PE or ELF executable");
    }
    // The headers describe an image longer than the file, so part of it is missing.
    if (layout->end > file.Bytes().size()) {
        throw EVtlpackError("the runtime " + Quoted(runtime) + " is truncated");
    }
    // The image must end exactly where the file does: the archive is looked for at the image's
    // end, and anything already there would stand before the new one.
    if (layout->end < file.Bytes().size()) {
        throw EVtlpackError("the runtime " + Quoted(runtime) + " already carries an archive (" +
                            std::to_string(file.Bytes().size() - layout->end) +
                            " bytes after its image); build from a fresh runtime");
    }
    const Archive::ImageKind kind = CheckIsOurRuntime(runtime, file.Bytes());
    switch (layout->format) {
    case Archive::ImageFormat::Pe32:
        return {Archive::RuntimeTarget::Win32, kind};
    case Archive::ImageFormat::Pe32Plus:
        return {Archive::RuntimeTarget::Win64, kind};
    // Both ELF formats leave the switch and share the Linux target; the ImageKind still tells them
    // apart.
    case Archive::ImageFormat::Elf32:
    case Archive::ImageFormat::Elf64:
        break;
    }
    return {Archive::RuntimeTarget::Linux, kind};
}

CheckedSettings ReadCheckedSettings(const fs::path& appDir, const std::optional<fs::path>& ini,
                                    Console& console) {
    std::error_code error;
    if (!fs::is_directory(appDir, error)) {
        throw EVtlpackError("the app folder " + Quoted(appDir) +
                            (fs::exists(appDir, error) ? " is not a folder" : " does not exist"));
    }
    CheckedSettings checked;
    // Settings given with --ini replace those of the app folder altogether; the two are not
    // merged.
    checked.path = ini.value_or(appDir / "vtl.ini");
    // This message is for the default file. A missing --ini file is reported by ReadWholeFile,
    // with the system's reason.
    if (!ini && !fs::exists(checked.path, error)) {
        throw EVtlpackError("no settings: " + Quoted(appDir) +
                            " has no vtl.ini and --ini was not given");
    }
    checked.bytes = ReadWholeFile(checked.path, "the settings");
    checked.required = ReadRequiredSettings(checked.bytes);
    std::vector<std::string> missing;
    // All three keys are tested before anything is thrown, so the message can name every one that
    // is empty, as in "lack ID, DirName".
    for (const auto& [key, value] : {std::pair{"ID", &checked.required.id},
                                     {"Name", &checked.required.name},
                                     {"DirName", &checked.required.dirName}}) {
        if (value->empty()) {
            missing.push_back(key);
        }
    }
    if (!missing.empty()) {
        std::string keys;
        for (const std::string& key : missing) {
            keys += (keys.empty() ? "" : ", ") + key;
        }
        throw EVtlpackError("the settings " + Quoted(checked.path) + " lack " + keys +
                            " in section [App]");
    }
    // Comes after the test for empty values, or a missing DirName would be reported as a malformed
    // one.
    CheckDirName(checked.required.dirName);
    CheckAppId(checked.required.id);
    // Warnings come after the refusals, so settings that are refused do not bring them as well.
    WarnOfUnknownKeys(checked.bytes, console);
    return checked;
}

namespace {

// The names of the app's files inside its folder.
std::vector<std::string> NamesInAppFolder(const std::vector<PlannedEntry>& appFiles,
                                          const std::string& dirName) {
    std::vector<std::string> names;
    for (const PlannedEntry& entry : appFiles) {
        // Each name must begin with DirName and a slash, as PlanAppFiles makes them: with DirName
        // "app", "app/js/main.js" becomes "js/main.js".
        names.push_back(entry.name.substr(dirName.size() + 1));
    }
    return names;
}

std::vector<PlannedEntry> PlanAppFiles(const BuildOptions& options, const std::string& dirName,
                                       const std::vector<std::string>& plainPatterns,
                                       Console& console) {
    AppFolderOptions folderOptions;
    folderOptions.externalLinks = options.externalLinks;
    // The output may lie inside the app folder; without this an earlier build would be packed into
    // the new one.
    folderOptions.leftOut = {options.output};
    if (options.desktopEntry) {
        // These must be the same names that WriteDesktopEntry derives from the output, so a change
        // there has to be made here too.
        folderOptions.leftOut.push_back(fs::path(options.output).replace_extension(".desktop"));
        folderOptions.leftOut.push_back(fs::path(options.output).replace_extension(".ico"));
    }
    std::vector<PlannedEntry> entries;
    for (const AppFolderItem& item : ListAppFolder(options.appDir, folderOptions, console)) {
        // Without --ini the folder's settings already go in as the archive's first entry, so they
        // are not packed a second time. With --ini, an item of that name is an ordinary app file.
        // Names further down carry their folder and do not match.
        if (!options.ini && item.name == Archive::SettingsEntryName) {
            continue;
        }
        if (item.folder) {
            // The item's name already ends in "/", so the entry's name does too.
            entries.push_back({dirName + "/" + item.name, {}, 0, {}, true});
            continue;
        }
        entries.push_back(PlanFile(dirName + "/" + item.name, item.source, "app file"));
        // Patterns are matched against the name inside the app folder, without DirName in front.
        if (std::any_of(plainPatterns.begin(), plainPatterns.end(), [&](const std::string& glob) {
                return MatchesPlainPattern(glob, item.name);
            })) {
            entries.back().cipher = Archive::EntryCipher::Plain;
        }
    }
    return entries;
}

// The output replacing one of the build's own inputs would lose it.
void RefuseOutputOverInput(const BuildOptions& options) {
    std::error_code error;
    // An output that does not exist yet cannot be the same file as one of the inputs.
    if (!fs::exists(options.output, error)) {
        return;
    }
    const std::pair<const char*, std::optional<fs::path>> inputs[] = {
        {"the runtime itself", options.runtime},    {"the settings file", options.ini},
        {"the page script", options.webViewScript}, {"the loader library", options.loader},
        {"the installer", options.installer},       {"the icon", options.icon},
    };
    for (const auto& [what, input] : inputs) {
        // Compares the files themselves and not their spelling, so a relative path or a link to an
        // input is caught. A comparison that fails counts as a different file.
        if (input && fs::equivalent(options.output, *input, error)) {
            throw EVtlpackError("the output " + Quoted(options.output) + " must not be " + what);
        }
    }
}

// A file whose size the system cannot tell in advance (those of /proc say
// 0) is read to its end; up to this size every file is, which costs nothing.
constexpr std::uint64_t ReadWholeLimit = 1024 * 1024;
// Past this, such a file is taken as one without an end.
constexpr std::uint64_t ReadToEndLimit = 256 * 1024 * 1024;

std::vector<std::byte> ReadToEnd(std::istream& source, const fs::path& path) {
    std::vector<std::byte> content;
    std::array<char, 64 * 1024> chunk;
    while (source) {
        source.read(chunk.data(), chunk.size());
        // The last read usually comes up short and sets the stream's fail state; the count still
        // says how many bytes arrived, and they are kept before the loop ends.
        const auto read = static_cast<std::size_t>(source.gcount());
        content.insert(content.end(), reinterpret_cast<const std::byte*>(chunk.data()),
                       reinterpret_cast<const std::byte*>(chunk.data()) + read);
        // Tested after each chunk, so no more than one chunk beyond the limit is ever held.
        if (content.size() > ReadToEndLimit) {
            throw EVtlpackError("cannot pack " + Quoted(path) + ": it has no end (read past " +
                                std::to_string(ReadToEndLimit) + " bytes)");
        }
    }
    // Reaching the end also leaves the stream failed, so bad() is what tells a real read error
    // from it.
    if (source.bad()) {
        throw EVtlpackError("cannot read " + Quoted(path) + ": " + DescribeErrno());
    }
    return content;
}

fs::path TemporaryPathBeside(const fs::path& output) {
    // The file lies in the output's own folder so that the later rename stays within one file
    // system. The random number keeps builds of the same output apart: "notes.exe" gives a name
    // like ".notes.exe.vtlpack-123.tmp".
    std::random_device random;
    return output.parent_path() /
           Platform::PathFromUtf8("." + Utf8FromPath(output.filename()) + ".vtlpack-" +
                                  std::to_string(random()) + ".tmp");
}

// Removes the unfinished output unless it was completed.
class PartialFile {
  public:
    explicit PartialFile(fs::path path) : path_(std::move(path)) {}
    ~PartialFile() {
        // The path is empty once MoveTo has succeeded, and there is nothing left to remove.
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    // Two objects with the same path would both remove it, one perhaps while the other still needs
    // the file.
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const fs::path& Path() const { return path_; }
    void MoveTo(const fs::path& destination) {
        std::error_code error;
        // An existing destination is replaced in this one step.
        fs::rename(path_, destination, error);
        if (error) {
            throw EVtlpackError("cannot write " + Quoted(destination) + ": " + error.message());
        }
        // Cleared after the rename succeeded and not before: if MoveTo throws, the destructor
        // still has the path and removes the file.
        path_.clear();
    }

  private:
    fs::path path_;
};

// Streamed: the runtime need not be held in memory to be copied. It is never
// empty here (CheckRuntime refused that), so the copy inserts something.
void CopyRuntime(const fs::path& runtime, const fs::path& target) {
    errno = 0;
    std::ifstream in(runtime, std::ios::binary);
    if (!in) {
        throw EVtlpackError("cannot read the runtime " + Quoted(runtime) + ": " + DescribeErrno());
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw EVtlpackError("cannot create " + Quoted(target) + ": " + DescribeErrno());
    }
    out << in.rdbuf();
    if (in.bad()) {
        throw EVtlpackError("cannot read the runtime " + Quoted(runtime));
    }
    // Closing writes the bytes still buffered. It is done by hand because the destructor would
    // drop a failure, while here the state can be tested.
    out.close();
    if (!out) {
        throw EVtlpackError("cannot write " + Quoted(target) + ": " + DescribeErrno());
    }
}

// Appends the archive to the runtime already at `target`.
void AppendArchive(const std::string& settings, const std::vector<PlannedEntry>& entries,
                   const fs::path& target, const fs::path& output, Console& console) {
    errno = 0;
    // Append mode keeps the runtime's bytes and puts the archive right behind them.
    std::ofstream out(target, std::ios::binary | std::ios::app);
    if (!out) {
        throw EVtlpackError("cannot write " + Quoted(target) + ": " + DescribeErrno());
    }

    // The sum of the planned sizes, which bytesDone follows below; folder entries add nothing.
    std::uint64_t totalBytes = settings.size();
    for (const PlannedEntry& entry : entries) {
        totalBytes += entry.size;
    }
    // One more than `entries`, for the settings, which are not in that list.
    ProgressBar progress(console.err, console.showProgress, "packing", totalBytes,
                         entries.size() + 1);
    Archive::TZipWriter writer(out, {.password = std::string(Archive::ArchivePassword())});
    writer.AddEntry(Archive::SettingsEntryName,
                    std::span(reinterpret_cast<const std::byte*>(settings.data()), settings.size()),
                    Archive::ToDosDateTime(std::chrono::system_clock::now()));
    // Both counters start with the settings entry, which is already written.
    std::uint64_t bytesDone = settings.size();
    std::uint64_t filesDone = 1;
    // The reason of a failed write is the system's, read before anything
    // else can change it.
    auto writeFailed = [&] {
        return EVtlpackError("cannot write " + Quoted(output) + ": " + DescribeErrno());
    };
    for (const PlannedEntry& entry : entries) {
        if (entry.folder) {
            writer.AddEntry(entry.name, std::span<const std::byte>{}, entry.modified);
            progress.Update(bytesDone, ++filesDone);
            continue;
        }
        // Cleared for each file, so that a failure is not explained by the reason of an earlier
        // one.
        errno = 0;
        std::ifstream source(entry.source, std::ios::binary);
        if (!source) {
            throw EVtlpackError("cannot read " + Quoted(entry.source) + ": " + DescribeErrno());
        }
        try {
            // A small file is read to its end first and packed with the length it turned out to
            // have, so one that claims 0 bytes still keeps its content. A larger one is streamed
            // with its planned size, so that it need not fit in memory.
            if (entry.size <= ReadWholeLimit) {
                writer.AddEntry(entry.name, ReadToEnd(source, entry.source), entry.modified,
                                entry.cipher);
            } else {
                writer.AddEntry(
                    entry.name, source, entry.size, entry.modified,
                    [&](std::uint64_t written) { progress.Update(bytesDone + written, filesDone); },
                    entry.cipher);
            }
        } catch (const Archive::EZipWriteError& error) {
            // The writer throws the same error whether the output or the source is at fault; the
            // state of `out` tells which file to name.
            if (!out) {
                throw writeFailed();
            }
            throw EVtlpackError("cannot pack " + Quoted(entry.source) + ": " + error.what());
        }
        // The planned size is added, not the length read, so the counter arrives exactly at
        // totalBytes.
        bytesDone += entry.size;
        progress.Update(bytesDone, ++filesDone);
    }
    try {
        // No source file is being read any more, so a failure here is reported as one of the
        // output.
        writer.Finish();
    } catch (const Archive::EZipWriteError&) {
        throw writeFailed();
    }
    // The last buffered bytes go out here, so the archive counts as written only after the test
    // below.
    out.close();
    if (!out) {
        throw writeFailed();
    }
    progress.Finish();
}

void WriteTextFile(const fs::path& path, std::string_view text) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // One test covers all three steps: a stream that failed to open stays failed through write and
    // close.
    if (!out) {
        throw EVtlpackError("cannot write " + Quoted(path) + ": " + DescribeErrno());
    }
}

// OUT.desktop beside OUT, with the icon beside it as OUT.ico.
void WriteDesktopEntry(const fs::path& output, const RequiredSettings& settings,
                       const PackageIdentity& identity, const std::string& iconBytes) {
    std::optional<fs::path> iconPath;
    // BuildPackagedApp fills `iconBytes` under this same condition, so the bytes are there
    // whenever an icon is set. Without one, no .ico is written and `iconPath` stays empty.
    if (identity.icon) {
        iconPath = fs::path(output).replace_extension(".ico");
        WriteTextFile(*iconPath, iconBytes);
    }
    WriteTextFile(fs::path(output).replace_extension(".desktop"),
                  MakeDesktopEntry(settings, identity, output, iconPath));
}

} // namespace

void BuildPackagedApp(const BuildOptions& options, Console& console) {
    std::error_code error;
    const CheckedSettings checked = ReadCheckedSettings(options.appDir, options.ini, console);
    const fs::path& settingsPath = checked.path;
    const std::string& settings = checked.bytes;
    const RequiredSettings& required = checked.required;

    const RuntimeImage runtime = CheckRuntime(options.runtime);
    const Archive::RuntimeTarget target = runtime.target;
    RefuseOutputOverInput(options);
    // Checked before anything is written: a name the system refuses would
    // otherwise fail only after the whole archive was built.
    if (!fs::exists(options.output, error) &&
        !Shared::TSysUtils::IsValidFilePath(Utf8FromPath(options.output))) {
        throw EVtlpackError("the output " + Quoted(options.output) + " is not a valid file name");
    }

    // The order of this list is the order in the archive, behind the settings.
    std::vector<PlannedEntry> entries;
    if (options.webViewScript) {
        entries.push_back(PlanFile(std::string(Archive::WebViewScriptEntryName),
                                   *options.webViewScript, "the page script"));
    }
    entries.push_back(
        PlanFile(std::string(Archive::LoaderEntryName(target)),
                 ChooseLoaderLibrary(options.loader, options.runtime, runtime.kind, target),
                 "the loader library"));
    if (options.installer) {
        entries.push_back(PlanFile(std::string(Archive::InstallerEntryName), *options.installer,
                                   "the installer"));
    } else if (target != Archive::RuntimeTarget::Linux) {
        WarnOfMissingInstaller(settings, console);
    }
    PackageIdentity identity = ReadPackageSection(settings, settingsPath.parent_path());
    // The command line wins over [Package]: its icon replaces the one from the settings.
    if (options.icon) {
        identity.icon = options.icon;
    }
    // Texts given as options replace those with the same key; the others from the settings stay.
    for (const auto& [key, text] : options.versionTexts) {
        identity.texts.insert_or_assign(key, text);
    }
    std::string iconBytes;
    // Read now, so that an icon that cannot be used stops the build before any output is begun.
    // The bytes are kept for the .ico beside the output.
    if (identity.icon) {
        iconBytes = ReadIconFile(*identity.icon);
    }
    // A Linux package carries its icon as an entry; for Windows, `identity` is handed to
    // StampWindowsRuntime instead.
    if (target == Archive::RuntimeTarget::Linux && identity.icon) {
        entries.push_back(
            PlanFile(std::string(Archive::IconEntryName), *identity.icon, "the icon"));
    }
    if (options.desktopEntry && target != Archive::RuntimeTarget::Linux) {
        throw EVtlpackError("--desktop-entry is for Linux runtimes only");
    }
    // Patterns from the settings and from the options add up; neither replaces the other.
    std::vector<std::string> plainPatterns = ReadPlainPatterns(settings);
    plainPatterns.insert(plainPatterns.end(), options.plainPatterns.begin(),
                         options.plainPatterns.end());
    auto appFiles = PlanAppFiles(options, required.dirName, plainPatterns, console);
    // Done while the app's files are still a list of their own, because NamesInAppFolder cuts
    // DirName off every entry it gets.
    CheckStartPage(required.indexHtml, NamesInAppFolder(appFiles, required.dirName),
                   options.appDir);
    std::move(appFiles.begin(), appFiles.end(), std::back_inserter(entries));

    // The desktop entry is made from the absolute path, so that it does not depend on the folder
    // the command was run in.
    const fs::path output = fs::absolute(options.output, error);
    // From here until MoveTo, an exception removes the temporary file.
    PartialFile partial(TemporaryPathBeside(error ? options.output : output));
    CopyRuntime(options.runtime, partial.Path());
    // The runtime is stamped before the archive is appended: the archive
    // then starts where the stamped image ends.
    if (target != Archive::RuntimeTarget::Linux) {
        StampWindowsRuntime(partial.Path(), identity, required,
                            Utf8FromPath(options.output.filename()));
    }
    AppendArchive(settings, entries, partial.Path(), options.output, console);
    // A Linux runtime must stay executable.
    fs::permissions(partial.Path(), fs::status(options.runtime, error).permissions(), error);
    // The permissions are set before this, so the file does not appear under its final name
    // without them.
    partial.MoveTo(options.output);
    // Written after the rename, so a failure here still leaves a finished output behind.
    if (options.desktopEntry) {
        WriteDesktopEntry(output, required, identity, iconBytes);
    }
    // Adds one for the settings, which AppendArchive writes on its own.
    console.out << "built " << Utf8FromPath(options.output) << ": " << entries.size() + 1
                << " entries, "
                << Shared::TSysUtils::FormatByteSize(
                       Shared::TSysUtils::GetSizeOfFile(Utf8FromPath(options.output)))
                << "\n";
}

} // namespace Vantrel::Vtlpack
