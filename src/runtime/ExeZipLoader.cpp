#include "runtime/ExeZipLoader.hpp"

#include "archive/ArchiveEntries.hpp"
#include "archive/ArchivePassword.hpp"
#include "archive/EntryFiles.hpp"
#include "archive/ExeUtils.hpp"
#include "browser/EdgeEx.hpp"
#include "platform/ApplicationIcon.hpp"
#include "platform/Environment.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/FileOperations.hpp"
#include "platform/Process.hpp"
#include "platform/Target.hpp"
#include "runtime/EdgeInstallerForm.hpp"
#include "runtime/LocalizedMessages.hpp"
#include "runtime/RequirePasswordForm.hpp"
#include "shared/FurtherInstanceProof.hpp"
#include "shared/Paths.hpp"
#include "shared/StylesUtils.hpp"
#include "shared/SysUtils.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace Vantrel::Runtime {

namespace {

// What start-up sets once and only reads afterwards; LoadExeZip hands them
// on as its values.
std::unique_ptr<Archive::TExeUtils> AppExeUtils;
std::unique_ptr<Archive::TZipArchive> AppZip;
std::unique_ptr<Archive::TMemIniFile> AppIni;
std::unique_ptr<Archive::TFolderArchive> AppFolder;
std::string AppID;
std::string AppName;
std::string AppZipDir;
std::string AppIndexHtml;
std::string AppDataDirPath;
std::string AppWebViewDirPath;
std::string WebView2LoaderPath;
Browser::TEdgeBrowserEnvironment BrowserEnvironment;

namespace fs = std::filesystem;
using Platform::MessageDialogButton;
using Platform::MessageDialogType;
using Shared::Paths::PathFromUtf8;

// The subfolder of the data folder that holds the loader library and the
// browser's user data, one per kind of runtime.
constexpr std::string_view WebViewSubfolder =
    Archive::CurrentRuntimeTarget == Archive::RuntimeTarget::Win64   ? "Win64"
    : Archive::CurrentRuntimeTarget == Archive::RuntimeTarget::Win32 ? "Win32"
                                                                     : "Linux";

constexpr std::string_view InstallerArguments = "/silent /install";

[[noreturn]] void EndStartUp() {
    Platform::ExitProcess(0);
}

// The ends the user is shown nothing of still tell a developer who started
// the app from a terminal why it ended.
[[noreturn]] void EndStartUpQuietly(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n",
                 Shared::Paths::ExtractFileName(Platform::CurrentExecutablePath()).c_str(),
                 why.c_str());
    std::fflush(stderr);
    EndStartUp();
}

// File-system failures of start-up are reported plainly, not as a crash.
[[noreturn]] void EndWithFileError(const std::string& what, const std::string& path,
                                   const std::string& reason) {
    Platform::MessageDialogRequest request;
    request.type = MessageDialogType::Error;
    request.title = GetLocalizedMessage(lmErrorTitle);
    request.text = what + " \"" + path + "\": " + reason;
    request.buttons = {{MessageDialogButton::Yes, GetLocalizedMessage(lmAcceptButton)}};
    Platform::ShowMessageDialog(request);
    EndStartUp();
}

void CreateFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(PathFromUtf8(path), error);
    if (error || !fs::is_directory(PathFromUtf8(path), error)) {
        EndWithFileError("Cannot create the folder", path,
                         error ? error.message() : "a file of that name is in the way");
    }
}

// A data folder made by an earlier version, open to others, is closed: the
// browser's storage of the app lies in it.
void KeepFolderPrivate(const std::string& path) {
    if constexpr (!Platform::IsWindows) {
        std::error_code ignored;
        fs::permissions(PathFromUtf8(path), fs::perms::owner_all, fs::perm_options::replace,
                        ignored);
    }
}

// Entries read whole into memory or written to disk at start, each refused
// as damaged beyond a size no genuine one comes near, before anything of it
// is inflated: a small package must not fill the memory or the disk.
constexpr std::uint64_t MaxSettingsSize = 1024 * 1024;
constexpr std::uint64_t MaxLoaderLibrarySize = 64 * 1024 * 1024;

// The archive's entry of that name, when it is there and no larger than
// `limit`.
std::optional<Archive::ZipEntry> EntryWithin(std::string_view name, std::uint64_t limit,
                                             int& index) {
    index = AppZip->FindFile(name);
    if (index < 0) {
        return std::nullopt;
    }
    Archive::ZipEntry entry = AppZip->Entry(static_cast<std::size_t>(index));
    if (entry.uncompressedSize > limit) {
        return std::nullopt;
    }
    return entry;
}

void RemoveFile(const std::string& path) {
    std::error_code ignored;
    fs::remove(PathFromUtf8(path), ignored);
}

// Writes the archive entry to the file, replacing it whole. A failed
// extraction leaves no file behind, so the runtime check fails and a later
// start tries again; a file that cannot be written ends the start with the
// system's reason.
void ExtractLoaderLibrary(int index, const std::string& path) {
    const Archive::TEntryFileResult extracted = Archive::ExtractEntryToFile(
        *AppZip, static_cast<std::size_t>(index), path, Platform::LinkAtTarget::Replace);
    if (extracted.result == Archive::ExtractResult::WriteFailed) {
        EndWithFileError("Cannot create the file", path, extracted.writeError);
    }
    if (!extracted) {
        RemoveFile(path);
    }
}

// The loader library in the data folder is the archive's, or absent: a
// stale copy of another build, one cut short by a crash or one planted
// there is written over with the archive's before anything loads it.
void PrepareLoaderLibrary(std::string_view entryName, const std::string& path) {
    int index = -1;
    const std::optional<Archive::ZipEntry> entry =
        EntryWithin(entryName, MaxLoaderLibrarySize, index);
    if (!entry) {
        RemoveFile(path);
        return;
    }
    if (!Archive::FileMatchesEntry(path, *entry)) {
        ExtractLoaderLibrary(index, path);
    }
}

// Settings that cannot be read end start-up, as their keys would all read
// empty; the reason goes to standard error.
void LoadProjectSettings() {
    int index = -1;
    std::string settings;
    if (AppZip->FindFile(Archive::SettingsEntryName) < 0) {
        EndStartUpQuietly("the archive has no settings entry vtl.ini");
    }
    // Far larger than any settings file: damaged, and not inflated at all.
    if (!EntryWithin(Archive::SettingsEntryName, MaxSettingsSize, index)) {
        EndStartUpQuietly(
            "the settings entry vtl.ini is larger than 1 MiB: the archive is damaged");
    }
    switch (AppZip->Extract(static_cast<std::size_t>(index), settings)) {
    case Archive::ExtractResult::Extracted:
        break;
    case Archive::ExtractResult::WrongPassword:
        EndStartUpQuietly("the settings cannot be decrypted: the app was packed by a vtlpack "
                          "built with another archive password");
    default:
        EndStartUpQuietly("the settings entry vtl.ini cannot be read: the archive is damaged");
    }
    AppIni->LoadFromBytes(settings);
}

// A file of the app folder read whole, when it is there and no larger than
// `limit`; `why` says what went wrong otherwise.
std::optional<std::string> ReadFolderFile(const std::string& path, std::uint64_t limit,
                                          std::string& why) {
    std::error_code error;
    const fs::path file = PathFromUtf8(path);
    if (!fs::is_regular_file(file, error)) {
        why = "there is no file " + path;
        return std::nullopt;
    }
    if (fs::file_size(file, error) > limit) {
        why = path + " is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB";
        return std::nullopt;
    }
    std::ifstream input(file, std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    if (!input && !input.eof()) {
        why = path + " cannot be read";
        return std::nullopt;
    }
    return content;
}

// The folder `vtlpack run` names stands in for the archive: its vtl.ini is
// the settings, and the loader library is loaded where vtlpack found it.
void LoadSettingsFromFolder(const std::string& folder) {
    std::string why;
    const std::optional<std::string> settings =
        ReadFolderFile(Shared::Paths::Utf8FromPath(PathFromUtf8(folder) /
                                                   PathFromUtf8(Archive::SettingsEntryName)),
                       MaxSettingsSize, why);
    if (!settings) {
        EndStartUpQuietly("the app folder has no readable settings: " + why);
    }
    AppIni->LoadFromBytes(*settings);
    const std::string icon = AppIni->ReadString("Package", "Icon", "");
    if (!icon.empty()) {
        std::string iconBytes;
        if (std::optional<std::string> read = ReadFolderFile(
                Shared::Paths::Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(icon)),
                MaxSettingsSize, why)) {
            iconBytes = std::move(*read);
        }
        Platform::UseApplicationIcon(iconBytes);
    }
}

std::string MissingRequiredKeys() {
    std::string missing;
    for (const auto& [key, value] :
         {std::pair{"ID", &AppID}, {"Name", &AppName}, {"DirName", &AppZipDir}}) {
        if (value->empty()) {
            missing += (missing.empty() ? "" : ", ") + std::string(key);
        }
    }
    return missing;
}

void UseApplicationIconFromArchive() {
    std::string icon;
    AppZip->ExtractToString(Archive::IconEntryName, icon);
    Platform::UseApplicationIcon(icon);
}

void SetBrowserEnvironment() {
    // The browser control hands them to the loader for each creation only.
    BrowserEnvironment = {
        AppWebViewDirPath,
        BrowserArgumentsFor(AppIni->ReadString(SettingsSection, "WebviewArguments", "")),
    };
    // The loader must find the installed runtime by its own search.
    Platform::RemoveEnvironmentVariable("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
    Platform::RemoveEnvironmentVariable("WEBVIEW2_RELEASE_CHANNEL_PREFERENCE");
}

Platform::ActivityIndicatorColor IndicatorColorSetting() {
    return AppIni->ReadInteger(SettingsSection, "InstallIndicatorColor", 1) == 0
               ? Platform::ActivityIndicatorColor::Black
               : Platform::ActivityIndicatorColor::White;
}

Platform::ActivityIndicatorType IndicatorTypeSetting() {
    switch (AppIni->ReadInteger(SettingsSection, "InstallIndicatorType", 0)) {
    case 1:
        return Platform::ActivityIndicatorType::RotatingSector;
    case 2:
        return Platform::ActivityIndicatorType::SectorRing;
    default:
        return Platform::ActivityIndicatorType::MomentumDots;
    }
}

// Takes back what start-up wrote in the data folder, and the folders when
// nothing else is left in them: the browser's saved data of the app
// (storage, cookies) lives there too and must survive a failed start.
void RemoveStartUpFiles() {
    std::error_code ignored;
    fs::remove(PathFromUtf8(WebView2LoaderPath), ignored);
    // A folder path ends with its delimiter; its parent_path() is the folder.
    fs::remove(PathFromUtf8(AppWebViewDirPath).parent_path(), ignored);
    fs::remove(PathFromUtf8(AppDataDirPath).parent_path(), ignored);
}

// The installer runs with administrator rights, so what runs must be the
// archive's: it is written into a folder of its own that no other account
// can enter and that nothing was in before, checked against the entry right
// before it runs, and removed with its folder afterwards.
class TPackagedInstaller {
  public:
    // Nothing is written when the archive carries no installer.
    TPackagedInstaller() {
        index_ = AppZip->FindFile(Archive::InstallerEntryName);
        if (index_ < 0) {
            return;
        }
        const Platform::Result<std::string> folder =
            Platform::CreatePrivateFolder(AppDataDirPath, "installer-");
        if (!folder) {
            EndWithFileError("Cannot create the folder", AppDataDirPath, folder.ErrorMessage());
        }
        folder_ = folder.Value();
        path_ = folder_ + std::string(Archive::InstallerEntryName);
        const Archive::TEntryFileResult extracted = Archive::ExtractEntryToFile(
            *AppZip, static_cast<std::size_t>(index_), path_, Platform::LinkAtTarget::Replace,
            Platform::NewFileRuns::Yes);
        if (extracted.result == Archive::ExtractResult::WriteFailed) {
            Platform::DeleteFolderTree(folder_);
            EndWithFileError("Cannot create the file", path_, extracted.writeError);
        }
        if (!extracted) {
            path_.clear();
        }
    }
    ~TPackagedInstaller() {
        if (!folder_.empty()) {
            Platform::DeleteFolderTree(folder_);
        }
    }
    TPackagedInstaller(const TPackagedInstaller&) = delete;
    TPackagedInstaller& operator=(const TPackagedInstaller&) = delete;

    // Runs it elevated and waits, when it is still the archive's entry.
    void RunElevatedAndWait() const {
        if (path_.empty() ||
            !Archive::FileMatchesEntry(path_, AppZip->Entry(static_cast<std::size_t>(index_)))) {
            return;
        }
        Shared::TSysUtils::ShellExecAsAdminAndWait(Platform::ActiveWindow(), path_,
                                                   std::string(InstallerArguments));
    }

  private:
    int index_ = -1;
    std::string folder_;
    std::string path_;
};

// The browser runtime is missing: explain, or offer to install it from the
// archive and start the application afresh. Every branch ends the process.
[[noreturn]] void RunEdgeInstallation() {
    if (!AppIni->ReadBool(SettingsSection, "EdgeInstaller", true)) {
        ShowLocalizedError(lmRuntimeRequired);
        EndStartUp();
    }
    const auto answer = LocalizedMessageDlg(
        GetLocalizedMessage(lmRuntimeInstallQuestion), MessageDialogType::Confirmation,
        {MessageDialogButton::Yes, MessageDialogButton::Cancel},
        {GetLocalizedMessage(lmAcceptButton), GetLocalizedMessage(lmCancelButton)},
        GetLocalizedMessage(lmConfirmTitle));
    if (answer != Platform::ModalResult::Yes) {
        RemoveStartUpFiles();
        ShowLocalizedError(lmCannotContinue);
        EndStartUp();
    }

    bool installed = false;
    {
        const TPackagedInstaller installer;
        TEdgeInstallerForm progress;
        progress.SetColor(AppIni->ReadInteger(SettingsSection, "InstallFormColor",
                                              TEdgeInstallerForm::DefaultColor));
        progress.SetIndicatorColor(IndicatorColorSetting());
        progress.SetIndicatorType(IndicatorTypeSetting());
        progress.Show();
        // There is no application window yet whose task-bar button would
        // need hiding: the progress window itself stays off the task bar.
        installer.RunElevatedAndWait();
        installed = Shared::TSysUtils::CheckEdgeIsInstalled(WebView2LoaderPath);
    }
    if (installed) {
        Shared::TSysUtils::ShellExec(Platform::CurrentExecutablePath(), "");
        EndStartUp();
    }
    RemoveStartUpFiles();
    ShowLocalizedError(lmRuntimeInstallFailed);
    EndStartUp();
}

} // namespace

std::string BrowserArgumentsFor(std::string_view webviewArguments) {
    if (webviewArguments.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return std::string(DefaultWebviewArguments);
    }
    return std::string(webviewArguments);
}

bool StartSkipsPasswordPrompt(const std::vector<std::string>& Arguments, std::string_view appId,
                              std::string_view password,
                              const std::optional<std::string>& furtherInstanceProof) {
    return Arguments.size() == 2 && Arguments[0] == appId && furtherInstanceProof &&
           Shared::IsFurtherInstanceProofValid(*furtherInstanceProof, password, appId,
                                               Arguments[1]);
}

bool SingleInstanceAllowsStart(bool otherInstanceRunning, const std::vector<std::string>& Arguments,
                               std::string_view appId) {
    return !otherInstanceRunning || (Arguments.size() == 2 && Arguments[0] == appId);
}

TStartupValues LoadExeZip(const std::vector<std::string>& Arguments) {
    // Taken before anything is started or loaded that would inherit it.
    const std::optional<std::string> furtherInstanceProof =
        Platform::TakeEnvironmentVariable(std::string(Shared::FurtherInstanceProofVariable));
    AppExeUtils = std::make_unique<Archive::TExeUtils>();
    AppZip = std::make_unique<Archive::TZipArchive>();
    AppIni = std::make_unique<Archive::TMemIniFile>();

    // Only a runtime without an archive reads a folder: what a packaged app
    // shows is always its own archive, whatever its environment says.
    std::optional<std::string> appFolder;
    if (!AppExeUtils->ExeHasAttachedStub()) {
        appFolder = Platform::ReadEnvironmentVariable(std::string(Archive::AppFolderVariable));
        if (!appFolder || appFolder->empty()) {
            ShowLocalizedError(lmNotValidApplication);
            EndStartUp();
        }
        LoadSettingsFromFolder(*appFolder);
    } else {
        AppZip->SetPassword(std::string(Archive::ArchivePassword()));
        try {
            AppExeUtils->OpenZipFromExe(*AppZip);
        } catch (const std::exception&) {
            // Bytes after the image that are no readable archive: as good as none.
            ShowLocalizedError(lmNotValidApplication);
            EndStartUp();
        }
        LoadProjectSettings();
        UseApplicationIconFromArchive();
    }

    AppID = AppIni->ReadString(SettingsSection, "ID", "");
    AppName = AppIni->ReadString(SettingsSection, "Name", "");
    AppZipDir = AppIni->ReadString(SettingsSection, "DirName", "");
    AppIndexHtml = AppIni->ReadString(SettingsSection, "IndexHtml", "index.html");
    if (const std::string missing = MissingRequiredKeys(); !missing.empty()) {
        EndStartUpQuietly("the settings lack " + missing + " in section [App]");
    }
    if (!Shared::Paths::IsUsableAppID(AppID)) {
        EndStartUpQuietly("the ID \"" + AppID +
                          "\" cannot name the app's data folder (one folder name, without "
                          "\"/\", \"\\\" or \":\")");
    }

    if (appFolder) {
        AppFolder = std::make_unique<Archive::TFolderArchive>(*appFolder, AppZipDir);
    }

    const std::string theme = AppIni->ReadString(SettingsSection, "Theme", "Windows");
    if (theme != Shared::TStyleManager::SystemStyleName) {
        Shared::TStyleManager::TrySetStyle(theme, true);
    }

    AppDataDirPath = Shared::Paths::IncludeTrailingPathDelimiter(
        Shared::TSysUtils::GetLocalAppDataDirPath() + AppID);
    CreateFolder(AppDataDirPath);
    KeepFolderPrivate(AppDataDirPath);
    AppWebViewDirPath =
        AppDataDirPath + std::string(WebViewSubfolder) + Shared::Paths::PathDelimiter();
    const std::string_view loaderName = Archive::LoaderEntryName(Archive::CurrentRuntimeTarget);
    WebView2LoaderPath = AppWebViewDirPath + std::string(loaderName);
    CreateFolder(AppWebViewDirPath);
    if (AppFolder) {
        const std::optional<std::string> loader =
            Platform::ReadEnvironmentVariable(std::string(Archive::LoaderLibraryVariable));
        if (!loader || loader->empty()) {
            EndStartUpQuietly("no loader library: " + std::string(Archive::LoaderLibraryVariable) +
                              " names none (vtlpack run sets it)");
        }
        WebView2LoaderPath = *loader;
    } else {
        PrepareLoaderLibrary(loaderName, WebView2LoaderPath);
    }
    SetBrowserEnvironment();

    if (!Shared::TSysUtils::CheckEdgeIsInstalled(WebView2LoaderPath)) {
        RunEdgeInstallation();
    }

    const std::string password = AppIni->ReadString(SettingsSection, "Password", "");
    if (!password.empty() &&
        !StartSkipsPasswordPrompt(Arguments, AppID, password, furtherInstanceProof)) {
        TRequirePasswordForm prompt;
        prompt.SetCaption(AppName);
        prompt.SetPassword(password);
        if (prompt.ShowModal() != Platform::ModalResult::Ok) {
            EndStartUp();
        }
    }
    return {AppZip.get(),      AppIni.get(),
            AppFolder.get(),   AppID,
            AppName,           AppZipDir,
            AppIndexHtml,      AppDataDirPath,
            AppWebViewDirPath, {WebView2LoaderPath, BrowserEnvironment}};
}

} // namespace Vantrel::Runtime
