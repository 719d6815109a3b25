#include "shared/SysUtils.hpp"

#include "platform/BrowserRuntime.hpp"
#include "platform/DynamicLibrary.hpp"
#include "platform/FileOperations.hpp"
#include "platform/KnownFolders.hpp"
#include "platform/Target.hpp"
#include "shared/Paths.hpp"

#include <filesystem>
#include <system_error>

namespace Vantrel::Shared {

namespace {

const char PathDelimiter = Paths::PathDelimiter();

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

std::uint32_t TSysUtils::ShellExecAsAdminAndWait(Platform::NativeWindowHandle AHandle,
                                                 const std::string& FilePath,
                                                 const std::string& Params) {
    return Platform::RunElevatedAndWait(AHandle, FilePath, Params).value_or(0);
}

bool TSysUtils::CheckEdgeIsInstalled(const std::string& EdgeLoaderDllPath) {
    std::error_code error;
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
    const auto version = Platform::QueryAvailableBrowserVersion(loader);
    return version.has_value() && !version->empty();
}

bool TSysUtils::DeleteDirectory(const std::string& DirPath) {
    return Platform::DeleteFolderTree(DirPath);
}

} // namespace Vantrel::Shared
