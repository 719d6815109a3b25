/*
 * Deletes, creates and checks paths, and replaces files as a whole. FileReplacement writes to a
 * temporary file beside the target and moves it over the target at the end, so the target does not
 * hold half-written content. The order is Begin, any number of Write calls, then Commit; a failure
 * or destruction before Commit deletes the temporary file. WriteWholeFile runs that sequence for
 * content already in memory. Errors are taken from the thread's last error, so it must be read
 * before any clean-up.
 */
#include "platform/FileOperations.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <random>

namespace Vantrel::Platform {

bool DeleteFolderTree(const std::string& path) {
    // The shell takes a list of paths ended by an empty one.
    std::wstring from = Win32::Widen(path);
    // This zero and the string's own terminator are the two that end the list.
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // No error box either: nobody is there to answer it during start-up.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    // The shell can return 0 although part of the work was aborted, so both are checked.
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

Result<void> CreateFolderPath(const std::string& path) {
    const std::wstring wide = Win32::Widen(path);
    // The components after the root: a drive ("C:\"), or a UNC server and
    // share ("\\server\share\"), which cannot be created.
    std::size_t end = 0;
    if (wide.rfind(L"\\\\", 0) == 0 || wide.rfind(L"//", 0) == 0) {
        // Finds the fourth separator: in "\\server\share\a" the stops are 0, 1, 8 and 14, and
        // creation starts with the component after 14.
        for (int separators = 0; end != std::wstring::npos && separators < 4; ++separators) {
            end = wide.find_first_of(L"\\/", end + (separators == 0 ? 0 : 1));
        }
        // A bare "\\server\share" has no fourth separator and nothing below it to create.
        if (end == std::wstring::npos) {
            return {};
        }
    }
    while (end != std::wstring::npos && end < wide.size()) {
        // Each round takes a longer prefix: "C:\a\b" gives "C:", "C:\a" and then, with no
        // separator left, the whole path.
        end = wide.find_first_of(L"\\/", end + 1);
        const std::wstring folder = wide.substr(0, end);
        if (folder.empty() || folder.back() == L':') {
            continue;
        }
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            // A plain file in the way cannot hold folders, so the walk stops with an error of its
            // own.
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                SetLastError(ERROR_DIRECTORY);
                return LastSystemError();
            }
            continue;
        }
        // Another process may create the folder between the check above and this call; that is as
        // good as creating it here.
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return LastSystemError();
        }
    }
    return {};
}

namespace {

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) {
        return L".";
    }
    // A root keeps its separator: "C:\a.txt" gives "C:\", since "C:" alone would mean the current
    // folder of that drive. "C:\d\a.txt" gives "C:\d".
    return path.substr(0, cut == 0 || path[cut - 1] == L':' ? cut + 1 : cut);
}

// The file a link or junction at `path` leads to; the path itself for any
// other file, or one that does not exist.
std::wstring FollowLinks(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    // Opening without FILE_FLAG_OPEN_REPARSE_POINT follows the link. Access 0 is enough to ask for
    // the name, and backup semantics allow folders to be opened. A link whose target cannot be
    // opened is returned as it stands.
    const HANDLE opened =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return path;
    }
    const Win32::KernelHandle file(opened);
    std::wstring target(MAX_PATH, L'\0');
    DWORD length =
        GetFinalPathNameByHandleW(file.get(), target.data(), static_cast<DWORD>(target.size()), 0);
    // Too small a buffer gives the size needed; on success the length is below the buffer's size.
    if (length >= target.size()) {
        target.resize(length + 1);
        length = GetFinalPathNameByHandleW(file.get(), target.data(),
                                           static_cast<DWORD>(target.size()), 0);
    }
    if (length == 0 || length >= target.size()) {
        return path;
    }
    target.resize(length);
    return target;
}

std::wstring RandomSuffix() {
    std::random_device source;
    // Two 32-bit values of eight hex digits each, and the terminator.
    wchar_t text[17];
    swprintf(text, 17, L"%08x%08x", source(), source());
    return text;
}

} // namespace

// Returns the new folder's path with a trailing backslash. CreateDirectoryW fails on a name that
// exists, so the folder is one that this call made, not one found in place.
Result<std::string> CreatePrivateFolder(const std::string& parent, std::string_view prefix) {
    std::wstring base = Win32::Widen(parent);
    if (base.empty() || (base.back() != L'\\' && base.back() != L'/')) {
        base.push_back(L'\\');
    }
    base.append(Win32::Widen(prefix));
    for (int attempt = 0;; ++attempt) {
        const std::wstring path = base + RandomSuffix();
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            return Win32::Narrow(path) + "\\";
        }
        // Only a name collision is worth another random name; after the ninth try that is reported
        // as well.
        if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == 8) {
            return LastSystemError();
        }
    }
}

// The replacement in progress. `file` is open while writing is possible, and `temporary` is
// non-empty as long as there is a temporary file to delete.
struct FileReplacement::State {
    std::wstring target;
    std::wstring temporary;
    Win32::KernelHandle file;

    // Read the system's reason before the clean-up can change it.
    SystemError Fail() {
        SystemError reason = LastSystemError();
        Discard();
        return reason;
    }
    // The file must be closed first: it is opened without sharing, so deleting it while open would
    // fail. Repeated calls do nothing more.
    void Discard() {
        file.reset();
        if (!temporary.empty()) {
            DeleteFileW(temporary.c_str());
            temporary.clear();
        }
    }
    ~State() { Discard(); }
};

FileReplacement::FileReplacement(std::unique_ptr<State> state) : state_(std::move(state)) {}
FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;
// Assigning over an unfinished replacement destroys its state, and with it that temporary file.
FileReplacement& FileReplacement::operator=(FileReplacement&&) noexcept = default;
FileReplacement::~FileReplacement() = default;

// `runs` means nothing here: whether a file may run is the folder's access
// list, which the new file inherits as the replaced one did.
Result<FileReplacement> FileReplacement::Begin(const std::string& path, LinkAtTarget link,
                                               NewFileRuns) {
    auto state = std::make_unique<State>();
    state->target = Win32::Widen(path);
    // Must come before the folder is worked out, so that the temporary file lands beside the real
    // file and the link itself survives the move.
    if (link == LinkAtTarget::Follow) {
        state->target = FollowLinks(state->target);
    }
    // A folder cannot be replaced by a file; refusing it here saves the caller from writing
    // everything first.
    const DWORD attributes = GetFileAttributesW(state->target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return LastSystemError();
    }
    // The same folder normally means the same volume, which Commit needs: its move does not allow
    // copying between volumes.
    const std::wstring folder = FolderOf(state->target);
    const wchar_t* separator = folder.back() == L'\\' || folder.back() == L'/' ? L"" : L"\\";
    for (int attempt = 0;; ++attempt) {
        std::wstring temporary = folder + separator + L".vtl-" + RandomSuffix() + L".tmp";
        // CREATE_NEW refuses an existing name, so no other file is overwritten; share mode 0 keeps
        // others from opening this one while it is written.
        const HANDLE created = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            state->temporary = std::move(temporary);
            state->file.reset(created);
            break;
        }
        if (GetLastError() != ERROR_FILE_EXISTS || attempt == 8) {
            return LastSystemError();
        }
    }
    return FileReplacement(std::move(state));
}

// Appends to the temporary file. Empty input succeeds without a write; after a failure or a Commit
// the file is closed, and further calls give ERROR_INVALID_HANDLE.
Result<void> FileReplacement::Write(std::string_view bytes) {
    if (!state_->file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return LastSystemError();
    }
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so 3 GiB go out as three pieces of 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(state_->file.get(), bytes.data(), chunk, &written, nullptr) ||
            written == 0) {
            return state_->Fail();
        }
        bytes.remove_prefix(written);
    }
    return {};
}

Result<void> FileReplacement::Commit() {
    if (!state_->file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return LastSystemError();
    }
    // The content must reach the disk before the target's name points to it, or a power loss could
    // leave the new name with missing data.
    if (!FlushFileBuffers(state_->file.get())) {
        return state_->Fail();
    }
    // Closed before the move, because a file opened without sharing cannot be renamed.
    state_->file.reset();
    if (!MoveFileExW(state_->temporary.c_str(), state_->target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return state_->Fail();
    }
    // The temporary name is gone now; clearing it leaves the destructor nothing to delete.
    state_->temporary.clear();
    return {};
}

Result<void> WriteWholeFile(const std::string& path, std::string_view bytes, LinkAtTarget link) {
    Result<FileReplacement> replacement = FileReplacement::Begin(path, link);
    if (!replacement) {
        return SystemError{replacement.ErrorMessage()};
    }
    // On failure the temporary file has already been discarded, and the target is as it was.
    if (Result<void> written = replacement.Value().Write(bytes); !written) {
        return written;
    }
    return replacement.Value().Commit();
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
        // Cleared so that the test below sees only what MoveFileW reports.
        SetLastError(ERROR_SUCCESS);
        MoveFileW(nullptr, prefix.c_str());
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            return false;
        }
        // Each component is tested alone, relative to the current folder. Whether it exists does
        // not matter: "a\b?\c" passes "c" and is refused at "b?".
        const std::wstring last = cut == std::wstring::npos ? prefix : prefix.substr(cut + 1);
        if (GetFileAttributesW(last.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_INVALID_NAME) {
            return false;
        }
        if (cut == std::wstring::npos) {
            return true;
        }
        // Drops the tested component and its separator: "a\b" becomes "a".
        prefix.resize(cut);
    }
}

} // namespace Vantrel::Platform
