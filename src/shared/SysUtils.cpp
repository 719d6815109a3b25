/*
 * Answers operating-system requests by forwarding them to the platform layer and reducing its
 * results to plain values such as a bool, an exit code or a string. The folder queries share one
 * helper that ends the path in a delimiter. Opening a file, restarting and starting Paint all go
 * through ShellExec, which takes the active window as owner. No state is kept between calls:
 * platform objects such as the command runner are created for one call and then dropped. Failure
 * details are dropped too, so a caller sees just false, 0 or a fallback text.
 */
#include "shared/SysUtils.hpp"

#include "platform/BrowserRuntime.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/DesktopShell.hpp"
#include "platform/DynamicLibrary.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/FileOperations.hpp"
#include "platform/KeyboardInput.hpp"
#include "platform/KnownFolders.hpp"
#include "platform/SystemIdentity.hpp"
#include "platform/Target.hpp"
#include "platform/UiThread.hpp"
#include "platform/WindowList.hpp"
#include "shared/Paths.hpp"

#include <filesystem>
#include <system_error>

namespace Vantrel::Shared {

namespace {

const char PathDelimiter = Paths::PathDelimiter();

// The empty test has to come first, because back() on an empty string is undefined. With "/" as
// the delimiter, "/tmp" becomes "/tmp/", "/tmp/" stays as it is and "" becomes "/".
std::string WithTrailingDelimiter(std::string path) {
    if (path.empty() || path.back() != PathDelimiter) {
        path += PathDelimiter;
    }
    return path;
}

std::string FolderPath(Platform::KnownFolder folder) {
    return WithTrailingDelimiter(Platform::KnownFolderPath(folder));
}

} // namespace

std::string TSysUtils::GetUserDesktopDirPath() {
    return FolderPath(Platform::KnownFolder::Desktop);
}

std::string TSysUtils::GetUserDocumentsDirPath() {
    return FolderPath(Platform::KnownFolder::Documents);
}

std::string TSysUtils::GetUserAppDataDirPath() {
    return FolderPath(Platform::KnownFolder::RoamingAppData);
}

std::string TSysUtils::GetLocalAppDataDirPath() {
    return FolderPath(Platform::KnownFolder::LocalAppData);
}

std::string TSysUtils::GetProgramFilesDirPath() {
    return FolderPath(Platform::KnownFolder::ProgramFiles);
}

// FolderPath has already ended the Windows folder in a delimiter, so the name follows directly.
// Whether the folder exists is not checked.
std::string TSysUtils::GetSystemAppsDirPath() {
    return FolderPath(Platform::KnownFolder::Windows) + "SystemApps" + PathDelimiter;
}

std::string TSysUtils::GetTempDirPath() {
    return WithTrailingDelimiter(Platform::TemporaryFolderPath());
}

bool TSysUtils::ShellExec(const std::string& FilePath, const std::string& Arguments) {
    return Platform::ShellOpen(FilePath, Arguments, Platform::ActiveWindow()).Ok();
}

bool TSysUtils::ShellOpen(const std::string& FilePath) {
    return ShellExec(FilePath, "");
}

bool TSysUtils::ShellExplore(const std::string& FilePath) {
    return Platform::DesktopShell::Create()->ShowItem(FilePath, Platform::ActiveWindow()).Ok();
}

// An exit code of 0 and a missing result look the same to the caller, so 0 alone does not prove
// that the command ran.
std::uint32_t TSysUtils::ExecAndWait(const std::string& CommandLine) {
    return Platform::RunHiddenAndWait(CommandLine).value_or(0);
}

void TSysUtils::ExecCmd(const std::string& CMD, bool Wait) {
    Platform::StartInNewProcessGroup(CMD, Wait ? Platform::ProcessWait::UntilEnded
                                               : Platform::ProcessWait::None);
}

std::string TSysUtils::GetDosOutput(const std::string& CommandLine, const std::string& WorkingDir,
                                    bool ShowWindow) {
    return Platform::CommandRunner::Create()->RunCapturingOutput(
        CommandLine, WorkingDir,
        ShowWindow ? Platform::CommandWindow::Shown : Platform::CommandWindow::Hidden);
}

bool TSysUtils::RestartApplication() {
    // Ending without a successor would lose the application instead of
    // restarting it.
    if (!ShellOpen(Platform::CurrentExecutablePath())) {
        return false;
    }
    // Reached only once the new instance has been launched, so both can run side by side until
    // this message loop ends.
    Platform::UiThread::QuitLoop();
    return true;
}

void TSysUtils::EditWithMSPaint(const std::string& FilePath) {
    // Outside a template the branch not taken is still compiled, so the names used in it must
    // exist on every target.
    if constexpr (Platform::IsWindows) {
        const std::string paint =
            WithTrailingDelimiter(Platform::KnownFolderPath(Platform::KnownFolder::System)) +
            "mspaint.exe";
        std::error_code error;
        // The error_code form makes a failed lookup count as "not there" instead of throwing.
        if (std::filesystem::is_regular_file(Paths::PathFromUtf8(paint), error)) {
            // The quotes keep a path with spaces together as one argument.
            ShellExec(paint, "\"" + FilePath + "\"");
        }
    }
}

bool TSysUtils::ExitWindows(Platform::SessionEnd RebootParam) {
    return Platform::SystemPower::Create()->End(RebootParam).Ok();
}

void TSysUtils::GetWindowsCaptions(std::vector<std::string>& WindowsCaptionsList) {
    WindowsCaptionsList = Platform::WindowList::Create()->Captions();
}

void TSysUtils::PressKey(std::uint16_t VirtualKey) {
    Platform::PressAndReleaseKey(VirtualKey);
}

std::string TSysUtils::GetComputerNetName() {
    return Platform::ComputerNetworkName();
}

std::string TSysUtils::GetUserFromWindows() {
    return Platform::ProcessUserName().value_or("Unknown");
}

int TSysUtils::TrueFontWidth(const Platform::FontDescription& AFont, const std::string& Str) {
    return Platform::TextWidthInPixels(AFont, Str);
}

// Bitmap is written only on success; after false it still holds what the caller put there. The
// image is moved out of the optional, which is not used again.
bool TSysUtils::ExtractExeIcon(const std::string& FilePath, Platform::RgbaImage& Bitmap) {
    std::optional<Platform::RgbaImage> icon = Platform::FirstIconOfFile(FilePath);
    if (!icon) {
        return false;
    }
    Bitmap = std::move(*icon);
    return true;
}

std::uint32_t TSysUtils::ShellExecAsAdminAndWait(Platform::NativeWindowHandle AHandle,
                                                 const std::string& FilePath,
                                                 const std::string& Params) {
    return Platform::RunElevatedAndWait(AHandle, FilePath, Params).value_or(0);
}

bool TSysUtils::CheckEdgeIsInstalled(const std::string& EdgeLoaderDllPath) {
    std::error_code error;
    // A missing file is answered here, before any attempt to load it.
    if (!std::filesystem::is_regular_file(Paths::PathFromUtf8(EdgeLoaderDllPath), error)) {
        return false;
    }
    // Released after the question: when no browser answers, start-up deletes
    // the library, which Windows refuses while it is loaded. The version
    // query starts no engine; the browser loads it for good later.
    const auto loader = Platform::DynamicLibrary::Load(EdgeLoaderDllPath);
    if (!loader) {
        return false;
    }
    // The query works through the loaded library, so it has to run while loader is still in scope.
    const auto version = Platform::QueryAvailableBrowserVersion(loader);
    // No version and an empty version text both count as not installed.
    return version.has_value() && !version->empty();
}

bool TSysUtils::DeleteDirectory(const std::string& DirPath) {
    return Platform::DeleteFolderTree(DirPath);
}

} // namespace Vantrel::Shared
