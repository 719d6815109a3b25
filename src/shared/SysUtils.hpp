#pragma once

#include "platform/Process.hpp"

#include <cstdint>
#include <string>
#include <vector>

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
    // The folder above the path, with a trailing delimiter.
    static std::string GetParentDirPath(const std::string& Path);
    // "1.5 KB": the size in GB, MB or KB once it is more than one of them,
    // else in bytes, with at most two decimals and the user's decimal
    // separator.
    static std::string FormatByteSize(std::int64_t Bytes);
};

} // namespace Vantrel::Shared
