// Operates a packaged application's start-up windows under Wine as a user
// would, through window messages, and writes what it saw to a result file.
// It runs inside the test's virtual desktop (explorer /desktop=...), where
// it starts the application, so both share the desktop.
//
//   vtl-startup-driver RESULT-FILE STEP...
// Steps, run in order:
//   start PATH [ARG]      start the application (one optional argument)
//   dialog TITLE          wait for a message box of that title; write its
//                         text and button captions
//   press ok|cancel|close press a button of that box, or close it
//   prompt TITLE          wait for the password prompt of that title
//   type TEXT             type into the prompt, each key pressed and released
//   type-but-last TEXT    the same, all but the last character
//   alive                 write whether the application still runs
//   close-prompt          close the prompt through its close box
//   exit                  wait for the application to end; write its exit code
// The last line is "done", or "failed: ..." when a step could not be made.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD WaitLimit = 30000;
constexpr wchar_t PromptClass[] = L"VantrelPasswordPrompt";

FILE* result = nullptr;
HANDLE application = nullptr;
HWND dialog = nullptr;
HWND prompt = nullptr;

std::string Narrow(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

void Write(const std::string& line) {
    std::fprintf(result, "%s\n", line.c_str());
    std::fflush(result);
}

[[noreturn]] void Fail(const std::string& why) {
    Write("failed: " + why);
    if (application != nullptr) {
        TerminateProcess(application, 1);
    }
    std::exit(1);
}

std::wstring TextOf(HWND window) {
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

// Polls for a visible top-level window of the class with the title.
HWND WaitForWindow(const wchar_t* className, const std::wstring& title) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < WaitLimit) {
        const HWND window = FindWindowW(className, title.c_str());
        if (window != nullptr && IsWindowVisible(window)) {
            return window;
        }
        Sleep(50);
    }
    Fail("no window titled " + Narrow(title));
}

// The message of a message box: its static control with text (Windows
// numbers it 0xFFFF, Wine 100).
std::wstring MessageText(HWND box) {
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM found) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(child, className, 32);
            if (lstrcmpiW(className, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
                *reinterpret_cast<std::wstring*>(found) = TextOf(child);
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

void WaitUntilGone(HWND window) {
    const DWORD start = GetTickCount();
    while (IsWindow(window) && GetTickCount() - start < WaitLimit) {
        Sleep(50);
    }
}

void Start(const std::wstring& path, const std::wstring& argument) {
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!argument.empty()) {
        commandLine += L" \"" + argument + L"\"";
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        Fail("cannot start " + Narrow(path));
    }
    CloseHandle(process.hThread);
    application = process.hProcess;
}

void TypeKeys(HWND edit, const std::wstring& text) {
    for (const wchar_t c : text) {
        const SHORT key = VkKeyScanW(c);
        const UINT virtualKey = key == -1 ? 0 : LOBYTE(key);
        SendMessageW(edit, WM_KEYDOWN, virtualKey, 1);
        SendMessageW(edit, WM_CHAR, c, 1);
        SendMessageW(edit, WM_KEYUP, virtualKey, 0xC0000001);
        if (!IsWindow(prompt)) {
            break;
        }
    }
}

} // namespace

int wmain(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || (result = _wfopen(argv[1], L"w")) == nullptr) {
        return 2;
    }
    std::vector<std::wstring> steps(argv + 2, argv + argc);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::wstring& step = steps[i];
        const auto operand = [&]() -> std::wstring {
            if (i + 1 >= steps.size()) {
                Fail("step " + Narrow(step) + " needs an operand");
            }
            return steps[++i];
        };
        if (step == L"start") {
            const std::wstring path = operand();
            std::wstring argument;
            if (i + 1 < steps.size() && steps[i + 1].rfind(L"--arg=", 0) == 0) {
                argument = steps[++i].substr(6);
            }
            Start(path, argument);
        } else if (step == L"dialog") {
            dialog = WaitForWindow(L"#32770", operand());
            Write("dialog " + Narrow(TextOf(dialog)));
            Write("text " + Narrow(MessageText(dialog)));
            for (const int button : {IDOK, IDCANCEL}) {
                const HWND item = GetDlgItem(dialog, button);
                if (item != nullptr && IsWindowVisible(item)) {
                    Write(std::string(button == IDOK ? "ok " : "cancel ") + Narrow(TextOf(item)));
                }
            }
        } else if (step == L"press") {
            const std::wstring which = operand();
            if (dialog == nullptr) {
                Fail("no dialog to press");
            }
            if (which == L"close") {
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            } else {
                const HWND button = GetDlgItem(dialog, which == L"ok" ? IDOK : IDCANCEL);
                if (button == nullptr) {
                    Fail("no such button");
                }
                PostMessageW(button, BM_CLICK, 0, 0);
            }
            WaitUntilGone(dialog);
            dialog = nullptr;
        } else if (step == L"prompt") {
            prompt = WaitForWindow(PromptClass, operand());
            Write("prompt " + Narrow(TextOf(prompt)));
        } else if (step == L"type" || step == L"type-but-last") {
            std::wstring text = operand();
            if (step == L"type-but-last") {
                text.pop_back();
            }
            const HWND edit = FindWindowExW(prompt, nullptr, L"EDIT", nullptr);
            if (edit == nullptr) {
                Fail("the prompt has no edit box");
            }
            TypeKeys(edit, text);
        } else if (step == L"alive") {
            Sleep(300);
            Write(WaitForSingleObject(application, 0) == WAIT_TIMEOUT ? "alive yes" : "alive no");
        } else if (step == L"close-prompt") {
            PostMessageW(prompt, WM_CLOSE, 0, 0);
        } else if (step == L"exit") {
            if (WaitForSingleObject(application, WaitLimit) != WAIT_OBJECT_0) {
                Fail("the application did not end");
            }
            DWORD code = 0;
            GetExitCodeProcess(application, &code);
            Write("exit " + std::to_string(code));
        } else {
            Fail("unknown step " + Narrow(step));
        }
    }
    Write("done");
    return 0;
}
