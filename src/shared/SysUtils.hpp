#pragma once

#include "platform/ExecutableIcon.hpp"
#include "platform/Process.hpp"
#include "platform/SystemPower.hpp"
#include "platform/TextMetrics.hpp"

#include <cstdint>
#include <string>
#include <vector>

// <windows.h>, which a file may include before this one, defines
// ExitWindows as a macro of two arguments; the member keeps its name.
#undef ExitWindows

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
    // The file manager opens the item's folder with the item selected.
    static bool ShellExplore(const std::string& FilePath);

    // Runs FilePath elevated and hidden, handling the application's window
    // messages until it ends. Its exit code, or 0 when it could not be
    // started (the user refused the elevation, for one).
    static std::uint32_t ShellExecAsAdminAndWait(Platform::NativeWindowHandle AHandle,
                                                 const std::string& FilePath,
                                                 const std::string& Params);

    // Runs a command line (a program and its arguments; no command
    // interpreter) without a window and waits for it. Its exit code, or 0
    // when it could not be started or its end could not be read.
    static std::uint32_t ExecAndWait(const std::string& CommandLine);
    // Starts a command line in a process group of its own, waiting for it to
    // end when Wait; one that cannot be started is ignored.
    static void ExecCmd(const std::string& CMD, bool Wait);
    // Runs CommandLine through the command interpreter (cmd.exe /C on
    // Windows, /bin/sh -c on Linux) in WorkingDir (ours when empty) and
    // returns its output and errors in the order written; "" when it could
    // not start.
    static std::string GetDosOutput(const std::string& CommandLine, const std::string& WorkingDir,
                                    bool ShowWindow);
    // Starts the running executable again, then asks this instance's message
    // loop to end. True when the new instance started; otherwise this one
    // keeps running.
    static bool RestartApplication();
    // Opens the file in Windows' Paint when the system has it. Linux has no
    // Paint: there it does nothing.
    static void EditWithMSPaint(const std::string& FilePath);

    // Logs the user off, restarts or shuts down the computer, forcing other
    // applications to close (Windows: EWX_LOGOFF, EWX_REBOOT or EWX_SHUTDOWN
    // with EWX_FORCE after enabling the shutdown privilege; Linux: logind).
    // True when the system accepted the request.
    static bool ExitWindows(Platform::SessionEnd RebootParam);
    // Replaces the list by the captions of the desktop's top-level windows
    // that are not blank, hidden ones included, in the system's order.
    static void GetWindowsCaptions(std::vector<std::string>& WindowsCaptionsList);
    // A press and a release of a Windows virtual key, as extended keys.
    // Linux has no virtual keys: there it does nothing.
    static void PressKey(std::uint16_t VirtualKey);
    // The computer's NetBIOS name on Windows, its host name on Linux; "" on
    // failure.
    static std::string GetComputerNetName();
    // The name of the user running the process; "Unknown" on failure.
    static std::string GetUserFromWindows();
    // The width in pixels of Str drawn in AFont on the screen.
    static int TrueFontWidth(const Platform::FontDescription& AFont, const std::string& Str);
    // Fills Bitmap with the first icon of the program or library file, at the
    // system's icon size; false when it has none. Linux executables carry no
    // icons: there it is always false.
    static bool ExtractExeIcon(const std::string& FilePath, Platform::RgbaImage& Bitmap);

    // Whether the browser loader library at the path exists, loads, and
    // reports an installed browser runtime (a version text that is not empty).
    static bool CheckEdgeIsInstalled(const std::string& EdgeLoaderDllPath);

    // Deletes the folder and all it holds, silently; true on success.
    static bool DeleteDirectory(const std::string& DirPath);

    // Files and folders, for the packager. Masks use "*" and "?" ("*.*" is
    // every name) and ignore letter case on Windows.

    // Replaces FileList by the full paths directly inside RootDir whose
    // names match FileMask: the folders first when IncludeDirs, then the
    // other entries. Empty when RootDir is no folder.
    static void GetDirectoryFiles(const std::string& RootDir, bool IncludeDirs,
                                  std::vector<std::string>& FileList, const std::string& FileMask);
    // The file's size, all 64 bits of it; -1 when it is not found.
    static std::int64_t GetSizeOfFile(const std::string& FilePath);
    // The sizes of the files directly inside the folder (folders count 0).
    static std::int64_t GetSizeOfDir(const std::string& DirPath, bool IncludeSubdirs);
    // The folders directly inside DirPath; 0 when it does not exist.
    static std::int64_t GetSubdirectoriesCount(const std::string& DirPath);
    // Copies one file, replacing the target; true on success.
    static bool CopyFile(const std::string& FromPath, const std::string& ToPath);
    // Copies the folder's files and subfolders into ToDirPath, replacing
    // files there; true when everything was copied.
    static bool CopyDirectory(const std::string& FromDirPath, const std::string& ToDirPath);
    // Whether both files were last written in the same millisecond. Throws
    // std::filesystem::filesystem_error when one of them is missing.
    static bool FilesHaveSameDateTime(const std::string& File1Path, const std::string& File2Path);
    // Drops a leading UTF-8 byte-order mark from the file. Throws
    // std::runtime_error when the file cannot be opened or is shorter than
    // three bytes.
    static void RemoveUTFBoomFromFile(const std::string& FilePath);
    // FileName made absolute against BaseDir when relative, without "." and
    // ".." steps.
    static std::string ExpandFileNameRelBaseDir(const std::string& FileName,
                                                const std::string& BaseDir);
    // The target of a Windows shell link file, in network form when it has
    // one; "" when it cannot be read. Linux has no shell links: there it is
    // always "".
    static std::string GetLnkFilePath(const std::string& LnkFilePath);
    // Whether a file could be named by the path: no component is a name the
    // system refuses (on Windows reserved characters and device names such as
    // "CON"; on Linux names too long). An empty path is not valid.
    static bool IsValidFilePath(const std::string& FileName);
    // The folder above the path, with a trailing delimiter.
    static std::string GetParentDirPath(const std::string& Path);
    // "1.5 KB": the size in GB, MB or KB once it is more than one of them,
    // else in bytes, with at most two decimals and the user's decimal
    // separator.
    static std::string FormatByteSize(std::int64_t Bytes);
};

} // namespace Vantrel::Shared
