/*
 * Starts a program from its UTF-8 path, waits for it through its process handle and terminates it
 * on destruction if it still runs. The handle stays open for the object's life, so the id is not
 * given to another process meanwhile.
 */
#include "platform/win32/Win32Handles.hpp"
#include "support/ChildProcess.hpp"

#include <stdexcept>
#include <vector>

namespace Vantrel::Testing {

struct ChildProcess::State {
    Platform::Win32::KernelHandle process;
    DWORD id = 0;
};

ChildProcess::ChildProcess(const std::string& path) : state_(std::make_unique<State>()) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    // CreateProcessW may write into the command line, so it gets a writable buffer; length counts
    // the terminating null.
    std::vector<wchar_t> commandLine(static_cast<std::size_t>(length > 0 ? length : 1));
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, commandLine.data(), length);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info)) {
        throw std::runtime_error("cannot start " + path);
    }
    const Platform::Win32::KernelHandle thread(info.hThread);
    state_->process.reset(info.hProcess);
    state_->id = info.dwProcessId;
}

ChildProcess::~ChildProcess() {
    if (WaitForSingleObject(state_->process.get(), 0) != WAIT_OBJECT_0) {
        TerminateProcess(state_->process.get(), 2);
        // TerminateProcess does not wait for the process to be gone, hence this bounded wait.
        WaitForSingleObject(state_->process.get(), 5000);
    }
}

std::uint32_t ChildProcess::Id() const {
    return state_->id;
}

bool ChildProcess::WaitForEnd(std::chrono::milliseconds timeout) {
    return WaitForSingleObject(state_->process.get(), static_cast<DWORD>(timeout.count())) ==
           WAIT_OBJECT_0;
}

} // namespace Vantrel::Testing
