#include "support/ChildProcess.hpp"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace Vantrel::Testing {

struct ChildProcess::State {
    PROCESS_INFORMATION info{};
};

ChildProcess::ChildProcess(const std::string& path) : state_(std::make_unique<State>()) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> commandLine(static_cast<std::size_t>(length > 0 ? length : 1));
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, commandLine.data(), length);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &state_->info)) {
        throw std::runtime_error("cannot start " + path);
    }
    CloseHandle(state_->info.hThread);
}

ChildProcess::~ChildProcess() {
    if (WaitForSingleObject(state_->info.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(state_->info.hProcess, 2);
        WaitForSingleObject(state_->info.hProcess, 5000);
    }
    CloseHandle(state_->info.hProcess);
}

std::uint32_t ChildProcess::Id() const {
    return state_->info.dwProcessId;
}

bool ChildProcess::WaitForEnd(std::chrono::milliseconds timeout) {
    return WaitForSingleObject(state_->info.hProcess, static_cast<DWORD>(timeout.count())) ==
           WAIT_OBJECT_0;
}

} // namespace Vantrel::Testing
