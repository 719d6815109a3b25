#include "platform/ContainedFolder.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace Vantrel::Platform {

namespace {

SystemError ErrorFromCode(int code) {
    errno = code;
    return LastSystemError();
}

// Opens the folder `name` below `parent`, creating it when missing; a link
// or a file of that name is refused, not followed.
Result<Gtk::FileDescriptor> OpenOrCreateFolder(int parent, const std::string& name) {
    if (mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
        return LastSystemError();
    }
    Gtk::FileDescriptor folder(
        openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        // O_NOFOLLOW reports a link as ELOOP, O_DIRECTORY a file as ENOTDIR.
        if (errno == ELOOP || errno == ENOTDIR) {
            return SystemError{"\"" + name + "\" is in the way: not a folder"};
        }
        return LastSystemError();
    }
    return folder;
}

} // namespace

struct ContainedFile::Handle {
    Gtk::FileDescriptor file;
};

struct ContainedFolder::Handle {
    Gtk::FileDescriptor folder;

    // The folder holding the last part of `parts`, created as needed.
    Result<Gtk::FileDescriptor> OpenParent(std::span<const std::string> parts) const {
        Gtk::FileDescriptor current(fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
        if (!current) {
            return LastSystemError();
        }
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            auto next = OpenOrCreateFolder(current.get(), parts[i]);
            if (!next) {
                return next;
            }
            current = std::move(next.Value());
        }
        return current;
    }
};

ContainedFile::ContainedFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ContainedFile::ContainedFile(ContainedFile&&) noexcept = default;
ContainedFile& ContainedFile::operator=(ContainedFile&&) noexcept = default;
ContainedFile::~ContainedFile() = default;

Result<void> ContainedFile::Write(std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(handle_->file.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastSystemError();
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

Result<void> ContainedFile::Close() {
    // Some file systems report a full disk only when the file is closed.
    if (!Gtk::CheckedClose(handle_->file)) {
        return LastSystemError();
    }
    return {};
}

ContainedFolder::ContainedFolder(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ContainedFolder::ContainedFolder(ContainedFolder&&) noexcept = default;
ContainedFolder& ContainedFolder::operator=(ContainedFolder&&) noexcept = default;
ContainedFolder::~ContainedFolder() = default;

Result<ContainedFolder> ContainedFolder::Open(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return ErrorFromCode(error.value());
    }
    auto handle = std::make_unique<Handle>();
    handle->folder.reset(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle->folder) {
        return LastSystemError();
    }
    return ContainedFolder(std::move(handle));
}

Result<void> ContainedFolder::CreateFolder(std::span<const std::string> parts) const {
    if (parts.empty()) {
        return {};
    }
    auto parent = handle_->OpenParent(parts);
    if (!parent) {
        return SystemError{parent.ErrorMessage()};
    }
    auto folder = OpenOrCreateFolder(parent.Value().get(), parts.back());
    if (!folder) {
        return SystemError{folder.ErrorMessage()};
    }
    return {};
}

Result<ContainedFile> ContainedFolder::CreateEmptyFile(std::span<const std::string> parts) const {
    if (parts.empty()) {
        return ErrorFromCode(EINVAL);
    }
    auto parent = handle_->OpenParent(parts);
    if (!parent) {
        return SystemError{parent.ErrorMessage()};
    }
    const int folder = parent.Value().get();
    const char* name = parts.back().c_str();
    // Whatever is there goes first, a link, a pipe or a second name of
    // another file included: the new file is always one of our own, and
    // opening a pipe for writing would wait for a reader.
    struct stat existing {};
    if (fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            return SystemError{"\"" + parts.back() + "\" is in the way: a folder"};
        }
        if (unlinkat(folder, name, 0) != 0) {
            return LastSystemError();
        }
    }
    auto handle = std::make_unique<ContainedFile::Handle>();
    handle->file.reset(
        openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!handle->file) {
        return LastSystemError();
    }
    return ContainedFile(std::move(handle));
}

} // namespace Vantrel::Platform
