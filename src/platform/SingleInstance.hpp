#pragma once

#include <memory>
#include <string>

namespace Vantrel::Platform {

// A lock named by the application that lives as long as this object, and
// with it until the process ends: a named mutex on Windows, an advisory lock
// on a file on Linux, which the kernel releases when the process ends. The
// file lies in a folder of the user's alone (owner and mode checked once it
// is open): $XDG_RUNTIME_DIR, else "vantrel-UID" in the temporary folder,
// else "vantrel-locks" in the user's cache folder.
class SingleInstanceLock {
  public:
    explicit SingleInstanceLock(const std::string& name);
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

    // True when another holder of the same name already existed.
    bool AlreadyExisted() const { return alreadyExisted_; }

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    bool alreadyExisted_ = false;
};

} // namespace Vantrel::Platform
