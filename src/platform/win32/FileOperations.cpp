#include "platform/FileOperations.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

#include <shellapi.h>

namespace Vantrel::Platform {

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

} // namespace Vantrel::Platform
