#include "platform/FileOperations.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace Vantrel::Platform {

using Gtk::FileDescriptor;

bool DeleteFolderTree(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        return false;
    }
    std::filesystem::remove_all(path, error);
    return !error;
}

Result<void> CreateFolderPath(const std::string& path) {
    // One component after the other, so that the message is the one of the
    // folder the system refused (a read-only disk, a file in the way).
    std::size_t end = path.find_first_not_of('/');
    while (end != std::string::npos && end < path.size()) {
        end = path.find('/', end);
        const std::string folder = path.substr(0, end);
        if (mkdir(folder.c_str(), 0777) != 0) {
            const SystemError refused = LastSystemError();
            struct stat existing {};
            if (errno != EEXIST) {
                return refused;
            }
            if (stat(folder.c_str(), &existing) != 0) {
                return LastSystemError();
            }
            if (!S_ISDIR(existing.st_mode)) {
                errno = ENOTDIR;
                return LastSystemError();
            }
        }
        end = end == std::string::npos ? end : path.find_first_not_of('/', end);
    }
    return {};
}

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at; the path itself when it is no
// link or does not exist.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) {
            return path;
        }
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

std::string RandomSuffix() {
    std::random_device source;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", source(), source());
    return text;
}

} // namespace

Result<std::string> CreatePrivateFolder(const std::string& parent, std::string_view prefix) {
    std::string path = parent;
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path.append(prefix).append("XXXXXX");
    // mkdtemp makes it 0700, under a name nobody had.
    if (mkdtemp(path.data()) == nullptr) {
        return LastSystemError();
    }
    return path + "/";
}

struct FileReplacement::State {
    std::string target;
    std::string temporary;
    FileDescriptor file;

    // Read the system's reason before the clean-up can change errno.
    SystemError Fail() {
        SystemError reason = LastSystemError();
        Discard();
        return reason;
    }
    void Discard() {
        file.reset();
        if (!temporary.empty()) {
            unlink(temporary.c_str());
            temporary.clear();
        }
    }
    ~State() { Discard(); }
};

FileReplacement::FileReplacement(std::unique_ptr<State> state) : state_(std::move(state)) {}
FileReplacement::FileReplacement(FileReplacement&&) noexcept = default;
FileReplacement& FileReplacement::operator=(FileReplacement&&) noexcept = default;
FileReplacement::~FileReplacement() = default;

Result<FileReplacement> FileReplacement::Begin(const std::string& path, LinkAtTarget link,
                                               NewFileRuns runs) {
    auto state = std::make_unique<State>();
    state->target = link == LinkAtTarget::Follow ? FollowLinks(path) : path;
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat existing {};
    if (lstat(state->target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            errno = EISDIR;
            return LastSystemError();
        }
        if (S_ISREG(existing.st_mode)) {
            mode = existing.st_mode & 07777;
            keepMode = true;
        }
    }
    if (runs == NewFileRuns::Yes) {
        mode |= keepMode ? (mode & 0444) >> 2 : 0111;
    }
    const std::string folder = FolderOf(state->target);
    // A name of our own, short whatever the target's length, starting with
    // a dot so that folder listings pass it by while it exists.
    for (int attempt = 0;; ++attempt) {
        std::string temporary = folder + "/.vtl-" + RandomSuffix() + ".tmp";
        FileDescriptor created(
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (created) {
            state->temporary = std::move(temporary);
            state->file = std::move(created);
            break;
        }
        if (errno != EEXIST || attempt == 8) {
            return LastSystemError();
        }
    }
    // The replaced file's own mode, not the one the umask leaves.
    if (keepMode && fchmod(state->file.get(), mode) != 0) {
        return state->Fail();
    }
    return FileReplacement(std::move(state));
}

Result<void> FileReplacement::Write(std::string_view bytes) {
    if (!state_->file) {
        errno = EBADF;
        return LastSystemError();
    }
    while (!bytes.empty()) {
        const ssize_t written = write(state_->file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return state_->Fail();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Result<void> FileReplacement::Commit() {
    if (!state_->file) {
        errno = EBADF;
        return LastSystemError();
    }
    // A full disk may show only when the data is flushed.
    if (fsync(state_->file.get()) != 0 || !Gtk::CheckedClose(state_->file) ||
        rename(state_->temporary.c_str(), state_->target.c_str()) != 0) {
        return state_->Fail();
    }
    state_->temporary.clear();
    // The rename itself reaches the disk with the folder's entry.
    if (const FileDescriptor folder(
            open(FolderOf(state_->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder) {
        fsync(folder.get());
    }
    return {};
}

Result<void> WriteWholeFile(const std::string& path, std::string_view bytes, LinkAtTarget link) {
    Result<FileReplacement> replacement = FileReplacement::Begin(path, link);
    if (!replacement) {
        return SystemError{replacement.ErrorMessage()};
    }
    if (Result<void> written = replacement.Value().Write(bytes); !written) {
        return written;
    }
    return replacement.Value().Commit();
}

bool IsValidPathName(const std::string& path) {
    // Any byte but NUL can name a file; only the length of each name and of
    // the whole path is limited.
    if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end - start > NAME_MAX) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace Vantrel::Platform
