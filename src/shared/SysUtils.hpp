#pragma once

#include "platform/Process.hpp"

#include <cstdint>
#include <string>

namespace Vantrel::Shared {

// Operating-system services shared by the runtime and the packager. Paths
// follow the target's rules; every folder path ends in exactly one path
// delimiter, and a folder the system cannot name gives the delimiter alone.
class TSysUtils {
  public:
    TSysUtils() = delete;

    static std::string GetUserDesktopDirPath();
    static std::string GetUserDocumentsDirPath();
    static std::string GetUserAppDataDirPath();
    static std::string GetLocalAppDataDirPath();
    static std::string GetProgramFilesDirPath();
    static std::string GetSystemAppsDirPath();
    static std::string GetTempDirPath();

    // Opens FilePath through the shell with the verb "open" and the owner
    // the active window; true on success.
    static bool ShellExec(const std::string& FilePath, const std::string& Arguments);
    static bool ShellOpen(const std::string& FilePath);

    // Runs FilePath elevated and hidden, handling the application's window
    // messages until it ends. Its exit code, or 0 when it could not be
    // started (the user refused the elevation, for one).
    static std::uint32_t ShellExecAsAdminAndWait(Platform::NativeWindowHandle AHandle,
                                                 const std::string& FilePath,
                                                 const std::string& Params);

    // Whether the browser loader library at the path exists, loads, and
    // reports an installed browser runtime (a version text that is not empty).
    static bool CheckEdgeIsInstalled(const std::string& EdgeLoaderDllPath);

    // Deletes the folder and all it holds, silently; true on success.
    static bool DeleteDirectory(const std::string& DirPath);
};

} // namespace Vantrel::Shared
