/*
 * Looks up well-known folders through the shell and the temporary folder through the kernel,
 * returning UTF-8 paths, or an empty string when the lookup fails.
 */
#include "platform/SpecialFolders.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>
#include <shlobj.h>

namespace Vantrel::Platform {

namespace {

int ShellFolderId(SpecialFolder folder) {
    switch (folder) {
    case SpecialFolder::Desktop:
        // The desktop's real directory on disk, as opposed to CSIDL_DESKTOP, the shell's virtual
        // root.
        return CSIDL_DESKTOPDIRECTORY;
    case SpecialFolder::Documents:
        return CSIDL_PERSONAL;
    case SpecialFolder::RoamingAppData:
        return CSIDL_APPDATA;
    case SpecialFolder::LocalAppData:
        return CSIDL_LOCAL_APPDATA;
    case SpecialFolder::ProgramFiles:
        return CSIDL_PROGRAM_FILES;
    case SpecialFolder::Windows:
        return CSIDL_WINDOWS;
    case SpecialFolder::System:
        return CSIDL_SYSTEM;
    }
    // Reached only by a value outside the enumeration.
    return CSIDL_LOCAL_APPDATA;
}

} // namespace

std::string SpecialFolderPath(SpecialFolder folder) {
    wchar_t path[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, ShellFolderId(folder), nullptr, SHGFP_TYPE_CURRENT, path))) {
        return {};
    }
    return Win32::Narrow(path);
}

std::string TemporaryFolderPath() {
    wchar_t shortPath[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH, shortPath) == 0) {
        return {};
    }
    wchar_t longPath[MAX_PATH + 1] = {};
    const DWORD length = GetLongPathNameW(shortPath, longPath, MAX_PATH);
    // GetLongPathNameW returns 0 on failure and the needed size when the buffer is too small;
    // either way the short form is used.
    std::wstring path = length > 0 && length < MAX_PATH ? longPath : shortPath;
    // "C:\Temp\" becomes "C:\Temp", while "C:\" keeps its backslash, as "C:" alone means the
    // drive's current directory.
    while (path.size() > 3 && path.back() == L'\\') {
        path.pop_back();
    }
    return Win32::Narrow(path);
}

} // namespace Vantrel::Platform
