#pragma once

#include "platform/SystemResult.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Platform {

// Tells when anything in a folder or in a folder below it changes: a file
// written, created, removed or renamed, a folder added. An editor's save is
// a burst of such changes (a temporary file, a rename, a second write), so
// they are told once, when none has followed for `quiet`, on the UI thread.
// Nothing is told once the watch is gone.
class FolderWatch {
  public:
    // `changed` gets the path of the last item that changed in the burst.
    using ChangeHandler = std::function<void(const std::string& changedPath)>;

    virtual ~FolderWatch() = default;

    static constexpr std::chrono::milliseconds DefaultQuiet{150};
    // The system's message when the folder cannot be watched.
    static Result<std::unique_ptr<FolderWatch>>
    Start(const std::string& folder, ChangeHandler changed,
          std::chrono::milliseconds quiet = DefaultQuiet);
};

} // namespace Vantrel::Platform
