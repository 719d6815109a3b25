/*
 * Starts a program from its path with no further arguments, waits for it with a time limit, and
 * kills and collects it on destruction if it has not ended. State::ended marks the child as
 * collected. From then on the id goes to neither waitpid nor kill, since the system may have given
 * it to another process.
 */
#include "support/ChildProcess.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace Vantrel::Testing {

struct ChildProcess::State {
    pid_t process = 0;
    bool ended = false;
};

ChildProcess::ChildProcess(const std::string& path) : state_(std::make_unique<State>()) {
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&state_->process, path.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        throw std::runtime_error("cannot start " + path);
    }
}

ChildProcess::~ChildProcess() {
    if (!state_->ended) {
        kill(state_->process, SIGKILL);
        waitpid(state_->process, nullptr, 0);
    }
}

std::uint32_t ChildProcess::Id() const {
    return static_cast<std::uint32_t>(state_->process);
}

bool ChildProcess::WaitForEnd(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!state_->ended) {
        const pid_t result = waitpid(state_->process, nullptr, WNOHANG);
        // ECHILD: the code under test collected it already.
        state_->ended = result == state_->process || (result < 0 && errno == ECHILD);
        // The deadline is checked after waitpid, so a zero timeout still polls once.
        if (state_->ended || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return state_->ended;
}

} // namespace Vantrel::Testing
