#pragma once

#include <memory>
#include <string>

namespace Vantrel::Platform {

enum class CommandWindow { Hidden, Shown };

// Commands run through the system's command interpreter (cmd.exe on
// Windows, /bin/sh on Linux).
class CommandRunner {
  public:
    static std::unique_ptr<CommandRunner> Create();
    virtual ~CommandRunner() = default;

    // Runs `command` in `workingDir` (the current folder when empty) and
    // returns once it has ended, with its standard output and error captured
    // together in the order written; empty when it could not start.
    virtual std::string RunCapturingOutput(const std::string& command,
                                           const std::string& workingDir, CommandWindow window) = 0;
};

} // namespace Vantrel::Platform
