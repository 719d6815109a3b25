#include "platform/SingleInstance.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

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

std::string LockFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value == '/') {
            return value;
        }
    }
    return "/tmp";
}

} // namespace

struct SingleInstanceLock::Handle {
    Gtk::FileDescriptor file;
};

SingleInstanceLock::SingleInstanceLock(const std::string& name)
    : handle_(std::make_unique<Handle>()) {
    const std::string path = LockFolder() + "/" + LockFileName(name);
    handle_->file.reset(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!handle_->file) {
        return;
    }
    if (flock(handle_->file.get(), LOCK_EX | LOCK_NB) != 0) {
        alreadyExisted_ = errno == EWOULDBLOCK;
        handle_->file.reset();
    }
}

SingleInstanceLock::~SingleInstanceLock() = default;

} // namespace Vantrel::Platform
