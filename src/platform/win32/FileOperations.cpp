#include "platform/FileOperations.hpp"

#include "platform/UniqueHandle.hpp"
#include "platform/win32/WideText.hpp"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

namespace Vantrel::Platform {

namespace {
void CloseFile(HANDLE handle) {
    CloseHandle(handle);
}
using FileHandle = UniqueHandle<HANDLE, CloseFile>;
} // namespace

bool DeleteFolderTree(const std::string& path) {
    // The shell takes a list of paths ended by an empty one.
    std::wstring from = Win32::Widen(path);
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // No error box either: nobody is there to answer it during start-up.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

Result<void> WriteWholeFile(const std::string& path, std::string_view bytes) {
    const HANDLE created = CreateFileW(Win32::Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                       nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        return LastSystemError();
    }
    const FileHandle file(created);
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr) || written == 0) {
            return LastSystemError();
        }
        bytes.remove_prefix(written);
    }
    return {};
}

bool IsValidPathName(const std::string& path) {
    std::wstring prefix = Win32::Widen(path);
    if (prefix.empty()) {
        return false;
    }
    // From the whole path to its first component. Moving nothing onto a
    // device name ("CON", "NUL"...) is refused as onto an existing file; a
    // component with reserved characters is refused as an invalid name.
    for (;;) {
        const std::size_t cut = prefix.find_last_of(L"\\/");
        SetLastError(ERROR_SUCCESS);
        MoveFileW(nullptr, prefix.c_str());
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            return false;
        }
        const std::wstring last = cut == std::wstring::npos ? prefix : prefix.substr(cut + 1);
        if (GetFileAttributesW(last.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_INVALID_NAME) {
            return false;
        }
        if (cut == std::wstring::npos) {
            return true;
        }
        prefix.resize(cut);
    }
}

} // namespace Vantrel::Platform
