#include "platform/CommandRunner.hpp"

#include "platform/TextEncoding.hpp"
#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

namespace Vantrel::Platform {

namespace {

using Win32::KernelHandle;

// cmd.exe /C, its output and errors through one pipe so they stay in the
// order written.
class CmdCommandRunner : public CommandRunner {
  public:
    std::string RunCapturingOutput(const std::string& command, const std::string& workingDir,
                                   CommandWindow window) override {
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        KernelHandle readEnd;
        KernelHandle writeEnd;
        if (!CreatePipe(readEnd.put(), writeEnd.put(), &inheritable, 0)) {
            return {};
        }
        // Only the write end goes to the command; a read end held open by it
        // would outlive us for nothing.
        SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.wShowWindow = window == CommandWindow::Shown ? SW_SHOWNORMAL : SW_HIDE;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd.get();
        startup.hStdError = writeEnd.get();
        std::wstring commandLine = L"cmd.exe /C " + Win32::Widen(command);
        const std::wstring folder = Win32::Widen(workingDir);
        PROCESS_INFORMATION process = {};
        const bool started =
            CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup, &process) != FALSE;
        // The pipe ends when the last write end closes: ours goes now.
        writeEnd.reset();
        if (!started) {
            return {};
        }
        const KernelHandle processHandle(process.hProcess);
        const KernelHandle threadHandle(process.hThread);
        std::string bytes;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(readEnd.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
            bytes.append(buffer, read);
        }
        WaitForSingleObject(processHandle.get(), INFINITE);
        // Decoded whole: a character split between two reads stays whole.
        return DecodeAnsiText(bytes);
    }
};

} // namespace

std::unique_ptr<CommandRunner> CommandRunner::Create() {
    return std::make_unique<CmdCommandRunner>();
}

} // namespace Vantrel::Platform
