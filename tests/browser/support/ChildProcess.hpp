#pragma once

// A process the test starts and owns: ended when the object goes, if it is
// still running then. One implementation per system, chosen by CMake.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace Vantrel::Testing {

class ChildProcess {
  public:
    // Starts the program at `path` (UTF-8) without arguments; throws
    // std::runtime_error when it cannot be started.
    explicit ChildProcess(const std::string& path);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::uint32_t Id() const;
    // True once the process has ended, waiting up to `timeout` for it. Also
    // true when another part of this process collected the ended child.
    bool WaitForEnd(std::chrono::milliseconds timeout);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Vantrel::Testing
