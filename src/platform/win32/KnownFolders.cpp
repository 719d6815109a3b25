/*
 * Looks up folders of the user and the system and returns their paths as narrow strings, empty
 * when the lookup fails. Downloads goes through the known-folder call, the other folders through
 * their CSIDL numbers, and the temporary folder has a call of its own.
 */
#include "platform/KnownFolders.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <shlobj.h>

namespace Vantrel::Platform {

namespace {

int ShellFolderId(KnownFolder folder) {
    switch (folder) {
    case KnownFolder::Desktop:
        return CSIDL_DESKTOPDIRECTORY;
    case KnownFolder::Documents:
        return CSIDL_PERSONAL;
    case KnownFolder::Downloads:
        // It has none: KnownFolderPath asks for its known-folder ID.
        return -1;
    case KnownFolder::RoamingAppData:
        return CSIDL_APPDATA;
    case KnownFolder::LocalAppData:
        return CSIDL_LOCAL_APPDATA;
    case KnownFolder::ProgramFiles:
        return CSIDL_PROGRAM_FILES;
    case KnownFolder::Windows:
        return CSIDL_WINDOWS;
    case KnownFolder::System:
        return CSIDL_SYSTEM;
    }
    return CSIDL_LOCAL_APPDATA;
}

} // namespace

std::string KnownFolderPath(KnownFolder folder) {
    if (folder == KnownFolder::Downloads) {
        wchar_t* raw = nullptr;
        const HRESULT result = SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &raw);
        // Takes ownership before the result is checked, as the buffer has to be freed on failure
        // too.
        const Win32::TaskMemoryString path(raw);
        return SUCCEEDED(result) && raw != nullptr ? Win32::Narrow(raw) : std::string();
    }
    wchar_t path[MAX_PATH + 1] = {};
    if (FAILED(
            SHGetFolderPathW(nullptr, ShellFolderId(folder), nullptr, SHGFP_TYPE_CURRENT, path))) {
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
    // A length of 0 means failure and one beyond the buffer means the long form did not fit; both
    // fall back to the short form.
    std::wstring path = length > 0 && length < MAX_PATH ? longPath : shortPath;
    // `C:\Temp\` loses its last backslash, but the three characters of `C:\` stay, since `C:`
    // alone means the drive's current folder.
    while (path.size() > 3 && path.back() == L'\\') {
        path.pop_back();
    }
    return Win32::Narrow(path);
}

} // namespace Vantrel::Platform
