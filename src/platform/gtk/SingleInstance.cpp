#include "platform/SingleInstance.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Vantrel::Platform {

namespace {

// A file name that stands for `name` whatever it contains: safe characters
// stay, every other byte is written as %XX; very long names are cut and
// completed with a hash so that they still fit a file name.
std::string LockFileName(const std::string& name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : name) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (safe) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    constexpr std::size_t longest = 160;
    if (encoded.size() > longest) {
        std::uint64_t hash = 14695981039346656037ull;
        for (const unsigned char c : name) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        encoded.resize(longest);
        for (int shift = 60; shift >= 0; shift -= 4) {
            encoded += hex[(hash >> shift) & 0xF];
        }
    }
    return "vantrel-" + encoded + ".lock";
}

// A folder only this user can write in: owned by the user, no access for
// anyone else, not a link. Anyone could have made it first, so it is judged
// by what it is once opened, not by its name.
Gtk::FileDescriptor OpenPrivateFolder(const std::string& path) {
    Gtk::FileDescriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder || fstat(folder.get(), &status) != 0 || status.st_uid != geteuid() ||
        (status.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

Gtk::FileDescriptor CreatePrivateFolder(const std::string& path) {
    mkdir(path.c_str(), 0700);
    return OpenPrivateFolder(path);
}

// $XDG_RUNTIME_DIR, which the session makes for the user alone; without it
// a folder of the user's own in the temporary folder, where another account
// could otherwise hold the lock or put a file in its way; failing that, one
// in the user's cache folder.
Gtk::FileDescriptor OpenLockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime == '/') {
        if (auto folder = OpenPrivateFolder(runtime)) {
            return folder;
        }
    }
    const char* temporary = std::getenv("TMPDIR");
    const std::string temporaryFolder =
        temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
    if (auto folder =
            CreatePrivateFolder(temporaryFolder + "/vantrel-" + std::to_string(geteuid()))) {
        return folder;
    }
    const std::string cache = g_get_user_cache_dir();
    g_mkdir_with_parents(cache.c_str(), 0700);
    return CreatePrivateFolder(cache + "/vantrel-locks");
}

} // namespace

struct SingleInstanceLock::Handle {
    Gtk::FileDescriptor file;
};

SingleInstanceLock::SingleInstanceLock(const std::string& name)
    : handle_(std::make_unique<Handle>()) {
    const Gtk::FileDescriptor folder = OpenLockFolder();
    if (!folder) {
        return;
    }
    handle_->file.reset(openat(folder.get(), LockFileName(name).c_str(),
                               O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    struct stat status {};
    if (!handle_->file || fstat(handle_->file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != geteuid()) {
        handle_->file.reset();
        return;
    }
    if (flock(handle_->file.get(), LOCK_EX | LOCK_NB) != 0) {
        alreadyExisted_ = errno == EWOULDBLOCK;
        handle_->file.reset();
    }
}

SingleInstanceLock::~SingleInstanceLock() = default;

} // namespace Vantrel::Platform
