/*
 * Creates folders and new files below a root folder, with each location given as a list of path
 * parts. Open creates the root and keeps its path; CreateFolder and CreateEmptyFile go through
 * PrepareParent, which makes the folders on the way one by one and stops at a link or a file. A
 * created file is handed out as an open handle, written with Write and finished with Close.
 */
#include "platform/ContainedFolder.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vantrel::Platform {

using Win32::KernelHandle;

namespace {

// GetFileAttributesW describes a link itself, not its target. A junction therefore has both the
// directory and the reparse point flag, and only the last test tells it from a plain folder.
bool IsLinkOrNotFolder(DWORD attributes) {
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Creates `path` when missing; a reparse point (a symbolic link or a
// junction) or a file of that name is refused, not followed.
Result<void> CreateOrCheckFolder(const std::wstring& path, const std::string& name) {
    // An entry that already exists is no error yet; the attributes read next decide whether it
    // will do.
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return LastSystemError();
    }
    if (IsLinkOrNotFolder(GetFileAttributesW(path.c_str()))) {
        return SystemError{"\"" + name + "\" is in the way: not a folder"};
    }
    return {};
}

} // namespace

struct ContainedFile::Handle {
    KernelHandle file;
};

struct ContainedFolder::Handle {
    std::wstring root;

    // The path of the last part of `parts`, every folder before it created.
    Result<std::wstring> PrepareParent(std::span<const std::string> parts) const {
        // With root C:\out and the parts a, b, c.txt, this creates C:\out\a and C:\out\a\b and
        // returns C:\out\a\b\c.txt, which it does not create. `parts` must not be empty, because
        // of the call to back(); both callers check that first.
        std::wstring path = root;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            path += L'\\' + Win32::Widen(parts[i]);
            if (auto created = CreateOrCheckFolder(path, parts[i]); !created) {
                return SystemError{created.ErrorMessage()};
            }
        }
        return path + L'\\' + Win32::Widen(parts.back());
    }
};

ContainedFile::ContainedFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ContainedFile::ContainedFile(ContainedFile&&) noexcept = default;
ContainedFile& ContainedFile::operator=(ContainedFile&&) noexcept = default;
// The special members are defined here because Handle is complete only in this source file, and
// unique_ptr needs the complete type to delete it.
ContainedFile::~ContainedFile() = default;

Result<void> ContainedFile::Write(std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes writes of 1, 1 and 0.5 GiB. The span moves on by what was really written, which
        // also covers a short write.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handle_->file.get(), bytes.data(), chunk, &written, nullptr)) {
            return LastSystemError();
        }
        bytes = bytes.subspan(written);
    }
    return {};
}

// Closing here lets the caller learn of a failure, which the destructor has no way to report.
Result<void> ContainedFile::Close() {
    if (!Win32::CheckedClose(handle_->file)) {
        return LastSystemError();
    }
    return {};
}

ContainedFolder::ContainedFolder(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ContainedFolder::ContainedFolder(ContainedFolder&&) noexcept = default;
ContainedFolder& ContainedFolder::operator=(ContainedFolder&&) noexcept = default;
ContainedFolder::~ContainedFolder() = default;

Result<ContainedFolder> ContainedFolder::Open(const std::string& path) {
    const std::wstring wide = Win32::Widen(path);
    std::error_code error;
    // A folder that already exists is no error here. Unlike the folders below it, the root may
    // itself be a link, since is_directory follows it.
    std::filesystem::create_directories(wide, error);
    if (error || !std::filesystem::is_directory(wide, error)) {
        return SystemError{error ? error.message() : "\"" + path + "\" is not a folder"};
    }
    auto handle = std::make_unique<Handle>();
    handle->root = wide;
    while (!handle->root.empty() && (handle->root.back() == L'\\' || handle->root.back() == L'/')) {
        handle->root.pop_back();
    }
    return ContainedFolder(std::move(handle));
}

Result<void> ContainedFolder::CreateFolder(std::span<const std::string> parts) const {
    // No parts means the root itself, which Open has already created.
    if (parts.empty()) {
        return {};
    }
    auto path = handle_->PrepareParent(parts);
    if (!path) {
        return SystemError{path.ErrorMessage()};
    }
    return CreateOrCheckFolder(path.Value(), parts.back());
}

Result<ContainedFile> ContainedFolder::CreateEmptyFile(std::span<const std::string> parts) const {
    if (parts.empty()) {
        // A file needs a name. The error code is set by hand so that LastSystemError has one to
        // report.
        SetLastError(ERROR_INVALID_PARAMETER);
        return LastSystemError();
    }
    auto path = handle_->PrepareParent(parts);
    if (!path) {
        return SystemError{path.ErrorMessage()};
    }
    const std::wstring& target = path.Value();
    // Whatever is there goes first, a link included, so the new file is
    // always one of our own; a folder (or a junction) stays and is refused.
    if (const DWORD attributes = GetFileAttributesW(target.c_str());
        attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return SystemError{"\"" + parts.back() + "\" is in the way: a folder"};
        }
        // For a symbolic link this removes the link and leaves its target alone.
        if (!DeleteFileW(target.c_str())) {
            return LastSystemError();
        }
    }
    // CREATE_NEW fails if something has taken the name again since the deletion, instead of
    // opening it. Share mode 0 keeps others from opening the file while our handle is open.
    HANDLE opened = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null.
    if (opened == INVALID_HANDLE_VALUE) {
        return LastSystemError();
    }
    auto handle = std::make_unique<ContainedFile::Handle>();
    handle->file.reset(opened);
    return ContainedFile(std::move(handle));
}

} // namespace Vantrel::Platform
