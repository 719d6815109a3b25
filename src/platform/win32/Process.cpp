#include "platform/Process.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string_view>
#include <vector>

namespace Vantrel::Platform {

namespace {

// Handles the thread's pending window messages. Answers false when the
// application was asked to quit; the quit message is posted again for the
// loop that owns it.
bool PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

// CreateProcessW may write into the command line, so it gets its own copy.
// Handles closed by the caller's owners. No handle of ours is handed down;
// the environment is ours unless a block (of UTF-16 text) is given.
bool CreateProcessFrom(const std::string& commandLine, DWORD flags, STARTUPINFOW& startup,
                       Win32::KernelHandle& process, wchar_t* environment = nullptr) {
    std::wstring text = Win32::Widen(commandLine);
    PROCESS_INFORMATION started = {};
    if (environment != nullptr) {
        flags |= CREATE_UNICODE_ENVIRONMENT;
    }
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, flags, environment, nullptr,
                        &startup, &started)) {
        return false;
    }
    process.reset(started.hProcess);
    const Win32::KernelHandle thread(started.hThread);
    return true;
}

// The entries of an environment block, each "NAME=VALUE".
std::vector<std::wstring> EnvironmentEntries(const wchar_t* block) {
    std::vector<std::wstring> entries;
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';
         entry += wcslen(entry) + 1) {
        entries.emplace_back(entry);
    }
    return entries;
}

std::wstring_view EntryName(const std::wstring& entry) {
    // Names of the hidden per-drive folders begin with "=" ("=C:=C:\\").
    const std::size_t equals = entry.find(L'=', 1);
    return std::wstring_view(entry).substr(0, equals == std::wstring::npos ? entry.size() : equals);
}

bool NamesEqual(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool NameLess(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

// Our environment with NAME=VALUE put in (replacing a variable of that name),
// kept in the order of names the system keeps it in.
std::wstring EnvironmentBlockWith(const std::wstring& name, const std::wstring& value) {
    const Win32::EnvironmentStrings current(GetEnvironmentStringsW());
    std::vector<std::wstring> entries = EnvironmentEntries(current.get());
    std::erase_if(entries,
                  [&](const std::wstring& entry) { return NamesEqual(EntryName(entry), name); });
    const auto position =
        std::find_if(entries.begin(), entries.end(),
                     [&](const std::wstring& entry) { return NameLess(name, EntryName(entry)); });
    entries.insert(position, name + L"=" + value);
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

} // namespace

NativeWindowHandle ActiveWindow() {
    return GetActiveWindow();
}

std::string QuoteCommandLineArgument(const std::string& argument) {
    // Backslashes are literal unless a double quote follows them: then each
    // one and the quote are escaped. The closing quote counts as such.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else if (c == '"') {
            quoted.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        quoted += c;
    }
    quoted.append(backslashes, '\\');
    return quoted + '"';
}

Result<void> ShellOpen(const std::string& path, const std::string& arguments,
                       NativeWindowHandle owner) {
    const std::wstring widePath = Win32::Widen(path);
    const std::wstring wideArguments = Win32::Widen(arguments);
    SHELLEXECUTEINFOW request = {};
    request.cbSize = sizeof request;
    // The caller reports a failure; the shell shows no box of its own.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.hwnd = static_cast<HWND>(owner);
    request.lpVerb = L"open";
    request.lpFile = widePath.c_str();
    request.lpParameters = wideArguments.empty() ? nullptr : wideArguments.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&request)) {
        return LastSystemError();
    }
    return {};
}

Result<void> StartProgramWithVariable(const std::string& path, const std::string& arguments,
                                      const std::string& name, const std::string& value) {
    std::string commandLine = QuoteCommandLineArgument(path);
    if (!arguments.empty()) {
        commandLine += " " + arguments;
    }
    std::wstring environment = EnvironmentBlockWith(Win32::Widen(name), Win32::Widen(value));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    Win32::KernelHandle process;
    if (!CreateProcessFrom(commandLine, 0, startup, process, environment.data())) {
        return LastSystemError();
    }
    return {};
}

Result<int> RunProgramAndWait(const std::string& path, const std::vector<std::string>& arguments) {
    std::string commandLine = QuoteCommandLineArgument(path);
    for (const std::string& argument : arguments) {
        commandLine += " " + QuoteCommandLineArgument(argument);
    }
    std::wstring text = Win32::Widen(commandLine);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // A program of the GUI subsystem gets the console's streams only when
    // they are handed to it.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started)) {
        return LastSystemError();
    }
    const Win32::KernelHandle process(started.hProcess);
    const Win32::KernelHandle thread(started.hThread);
    DWORD exitCode = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &exitCode)) {
        return LastSystemError();
    }
    return static_cast<int>(exitCode);
}

std::optional<std::uint32_t> RunElevatedAndWait(NativeWindowHandle owner, const std::string& path,
                                                const std::string& arguments) {
    const std::wstring widePath = Win32::Widen(path);
    const std::wstring wideArguments = Win32::Widen(arguments);
    SHELLEXECUTEINFOW request = {};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.hwnd = static_cast<HWND>(owner);
    request.lpVerb = L"runas";
    request.lpFile = widePath.c_str();
    request.lpParameters = wideArguments.empty() ? nullptr : wideArguments.c_str();
    request.nShow = SW_HIDE;
    if (!ShellExecuteExW(&request) || request.hProcess == nullptr) {
        return std::nullopt;
    }
    Win32::KernelHandle process(request.hProcess);
    DWORD exitCode = STILL_ACTIVE;
    for (;;) {
        if (!PumpMessages()) {
            break;
        }
        if (!GetExitCodeProcess(process.get(), &exitCode) || exitCode != STILL_ACTIVE) {
            break;
        }
        // Sleeps until the process ends or a message arrives, so waiting
        // costs nothing and the windows stay responsive.
        const HANDLE waitHandle = process.get();
        MsgWaitForMultipleObjects(1, &waitHandle, FALSE, INFINITE, QS_ALLINPUT);
    }
    return exitCode;
}

std::optional<std::uint32_t> RunHiddenAndWait(const std::string& commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    Win32::KernelHandle process;
    if (!CreateProcessFrom(commandLine, 0, startup, process)) {
        return std::nullopt;
    }
    DWORD exitCode = 0;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.get(), &exitCode)) {
        return std::nullopt;
    }
    return exitCode;
}

bool StartInNewProcessGroup(const std::string& commandLine, ProcessWait wait) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    Win32::KernelHandle process;
    if (!CreateProcessFrom(commandLine, CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS, startup,
                           process)) {
        return false;
    }
    if (wait == ProcessWait::UntilEnded) {
        WaitForSingleObject(process.get(), INFINITE);
    }
    return true;
}

bool ProcessIsElevated() {
    Win32::KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) {
        return false;
    }
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

void ExitProcess(int exitCode) {
    std::exit(exitCode);
}

} // namespace Vantrel::Platform
