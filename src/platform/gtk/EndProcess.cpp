/*
 * Gives a process the grace time to end by itself, checking about every 10 ms, then sends SIGKILL.
 * False means there was no process to wait for.
 */
#include "platform/ControlWindow.hpp"

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace Vantrel::Platform {

namespace {
// A process has ended when it is gone, or (our own child) has exited.
bool HasEnded(pid_t process) {
    int status = 0;
    // An exited child stays a zombie that kill(pid, 0) still finds, so it is reaped first.
    if (waitpid(process, &status, WNOHANG) == process) {
        return true;
    }
    return kill(process, 0) != 0 && errno == ESRCH;
}
} // namespace

bool EndProcess(std::uint32_t processId, std::chrono::milliseconds grace) {
    const auto process = static_cast<pid_t>(processId);
    // kill takes 0 and negative numbers as process groups; 0xFFFFFFFF would become -1.
    if (process <= 0 || (kill(process, 0) != 0 && errno == ESRCH)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (HasEnded(process)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(process, SIGKILL);
    waitpid(process, nullptr, WNOHANG);
    return true;
}

} // namespace Vantrel::Platform
