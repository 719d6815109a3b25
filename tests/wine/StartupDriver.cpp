// Operates a packaged application's windows under Wine as a user would,
// through window messages, and writes what it saw to a result file.
// It runs inside the test's virtual desktop (explorer /desktop=...), where
// it starts the application, so both share the desktop.
//
//   vtl-startup-driver RESULT-FILE STEP...
// Steps, run in order:
//   start PATH [--arg=ARG...]
//                         start the application with those arguments; a
//                         failed start is written as "retry: ..." and tried
//                         again, three times in all
//   second PATH           start the application again while the first runs;
//                         write "second exit N" or "second alive"
//   dialog TITLE          wait for a message box of that title; write its
//                         text and button captions
//   press ok|cancel|close press a button of that box, or close it
//   prompt TITLE          wait for the password prompt of that title
//   type TEXT             type into the prompt, each key pressed and released
//   type-but-last TEXT    the same, all but the last character
//   alive                 write whether the application still runs
//   close-prompt          close the prompt through its close box
//   exit                  wait for the application to end; write its exit code
//   terminate             end the application at once
//   window CAPTION        wait for the main window with that caption
//   geometry              write the main window's outer rect, client rect, the
//                         work area and its monitor's rect ("rect"/"client"/
//                         "work-area"/"monitor" LEFT TOP WIDTH HEIGHT), its style
//                         and extended style (hex), whether it is maximized,
//                         and its placement's show command ("show N")
//   resize WIDTH HEIGHT   give the main window that outer size from outside
//   busy                  write whether the busy bar (the progress bar inside
//                         the main window) is visible
//   close | close-box     ask the main window to close (WM_CLOSE, or the system
//                         menu's close command); returns once it is handled
//   visible               write whether the main window is still shown
//   wait-log TEXT         wait for TEXT in the fake engine's log, the file
//                         named by VTL_FAKE_ENGINE_LOG
//   notification-click    click the application's notification balloon the
//                         way the notification area reports it, through the
//                         callback message of its icon (Wine never does)
//   menu-bar              wait for the main window's menu bar
//   menu-command ID       send the main window a menu item's command, as a
//                         click on the item does
//   tray-click left|right click the tray icon (its window's callback
//                         message); after a right click wait for the pop-up
//                         menu ("tray-menu open")
//   tray-pick KEY         choose the open pop-up menu's item whose mnemonic
//                         is KEY (a letter) by pressing it
//   open-window CAPTION   open a top-level window of the driver's own
//   file-dialog TITLE     wait for a file or folder dialog of that title;
//                         write "file-dialog TITLE" and its file types
//                         ("file-type TEXT", in their order)
//   choose TEXT           type TEXT as the dialog's file name and press its
//                         default button
//   cancel                press the dialog's cancel button
// The last line is "done", or "failed: ..." when a step could not be made.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD WaitLimit = 30000;
constexpr wchar_t PromptClass[] = L"VantrelPasswordPrompt";
constexpr wchar_t MainWindowClass[] = L"VantrelMainWindow";

FILE* result = nullptr;
HANDLE application = nullptr;
HWND dialog = nullptr;
HWND prompt = nullptr;
HWND mainWindow = nullptr;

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

HANDLE StartProcess(const std::wstring& path, const std::vector<std::wstring>& arguments) {
    std::wstring commandLine = L"\"" + path + L"\"";
    for (const std::wstring& argument : arguments) {
        commandLine += L" \"" + argument + L"\"";
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // Wine has been seen, once in many loaded runs, failing to start a
    // program that starts every other time: a failed start is written and
    // tried again before the step fails.
    for (int attempt = 1; !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &startup, &process);
         ++attempt) {
        const std::string why =
            "cannot start " + Narrow(path) + " (error " + std::to_string(GetLastError()) + ")";
        if (attempt == 3) {
            Fail(why);
        }
        Write("retry: " + why);
        Sleep(500);
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

void Start(const std::wstring& path, const std::vector<std::wstring>& arguments) {
    application = StartProcess(path, arguments);
}

// Another start of the program while the first runs: written as "second exit
// N" when it ends within ten seconds, else "second alive" (and it is ended).
void StartSecond(const std::wstring& path) {
    const HANDLE second = StartProcess(path, {});
    if (WaitForSingleObject(second, 10000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(second, &code);
        Write("second exit " + std::to_string(code));
    } else {
        Write("second alive");
        TerminateProcess(second, 0);
        WaitForSingleObject(second, WaitLimit);
    }
    CloseHandle(second);
}

std::string Rect(const RECT& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top);
}

std::string Hex(LONG_PTR value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value & 0xFFFFFFFF));
    return text;
}

HWND BusyBar(HWND window) {
    HWND bar = nullptr;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(child, className, 32);
            if (lstrcmpiW(className, L"msctls_progress32") == 0) {
                *reinterpret_cast<HWND*>(found) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&bar));
    return bar;
}

std::string ReadWholeFile(const wchar_t* path) {
    std::string text;
    if (FILE* file = _wfopen(path, L"rb")) {
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.append(buffer, read);
        }
        std::fclose(file);
    }
    return text;
}

void WaitForLog(const std::string& text) {
    const wchar_t* log = _wgetenv(L"VTL_FAKE_ENGINE_LOG");
    if (log == nullptr) {
        Fail("VTL_FAKE_ENGINE_LOG is not set");
    }
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < WaitLimit) {
        if (ReadWholeFile(log).find(text) != std::string::npos) {
            return;
        }
        Sleep(50);
    }
    Fail("the log never showed " + text);
}

HWND TrayWindow() {
    const HWND window = FindWindowW(L"VantrelTrayIcon", nullptr);
    if (window == nullptr) {
        Fail("no tray icon window");
    }
    return window;
}

HWND WaitForPopupMenu() {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < WaitLimit) {
        const HWND menu = FindWindowW(L"#32768", nullptr);
        if (menu != nullptr && IsWindowVisible(menu)) {
            return menu;
        }
        Sleep(50);
    }
    Fail("no pop-up menu opened");
}

HWND MainWindow() {
    if (mainWindow == nullptr) {
        Fail("no main window yet");
    }
    return mainWindow;
}

// The first control of the class among the window's descendants.
HWND FindDescendant(HWND window, const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        HWND found;
    } search{className, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            if (lstrcmpiW(name, wanted->className) == 0 && IsWindowVisible(child)) {
                wanted->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void WriteFileTypes(HWND fileDialog) {
    const HWND types = FindDescendant(fileDialog, L"ComboBox");
    if (types == nullptr) {
        return;
    }
    const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        if (SendMessageW(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 511) {
            SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
        }
        Write("file-type " + Narrow(text));
    }
}

void PressAndWait(HWND window, int button) {
    const HWND item = GetDlgItem(window, button);
    if (item == nullptr) {
        Fail("the dialog has no such button");
    }
    PostMessageW(item, BM_CLICK, 0, 0);
    WaitUntilGone(window);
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
            std::vector<std::wstring> arguments;
            while (i + 1 < steps.size() && steps[i + 1].rfind(L"--arg=", 0) == 0) {
                arguments.push_back(steps[++i].substr(6));
            }
            Start(path, arguments);
        } else if (step == L"second") {
            StartSecond(operand());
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
        } else if (step == L"terminate") {
            // A main window without a browser cannot agree to close.
            TerminateProcess(application, 0);
            WaitForSingleObject(application, WaitLimit);
        } else if (step == L"window") {
            mainWindow = WaitForWindow(MainWindowClass, operand());
        } else if (step == L"geometry") {
            RECT rect{};
            GetWindowRect(MainWindow(), &rect);
            Write("rect " + Rect(rect));
            RECT client{};
            GetClientRect(mainWindow, &client);
            Write("client " + Rect(client));
            RECT workArea{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
            Write("work-area " + Rect(workArea));
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            GetMonitorInfoW(MonitorFromWindow(mainWindow, MONITOR_DEFAULTTONEAREST), &monitor);
            Write("monitor " + Rect(monitor.rcMonitor));
            Write("style " + Hex(GetWindowLongPtrW(mainWindow, GWL_STYLE)));
            Write("ex-style " + Hex(GetWindowLongPtrW(mainWindow, GWL_EXSTYLE)));
            Write(IsZoomed(mainWindow) ? "maximized yes" : "maximized no");
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            GetWindowPlacement(mainWindow, &placement);
            Write("show " + std::to_string(placement.showCmd) +
                  (IsWindowVisible(mainWindow) ? " visible" : " hidden"));
        } else if (step == L"resize") {
            const int width = _wtoi(operand().c_str());
            const int height = _wtoi(operand().c_str());
            SetWindowPos(MainWindow(), nullptr, 0, 0, width, height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (step == L"busy") {
            const HWND bar = BusyBar(MainWindow());
            if (bar == nullptr) {
                Fail("the main window has no busy bar");
            }
            Write(IsWindowVisible(bar) ? "busy visible" : "busy hidden");
        } else if (step == L"close" || step == L"close-box") {
            // Sent, not posted: the close query has run when it returns.
            if (step == L"close") {
                SendMessageW(MainWindow(), WM_CLOSE, 0, 0);
            } else {
                SendMessageW(MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        } else if (step == L"visible") {
            Write(IsWindow(MainWindow()) && IsWindowVisible(mainWindow) ? "visible yes"
                                                                        : "visible no");
        } else if (step == L"wait-log") {
            WaitForLog(Narrow(operand()));
        } else if (step == L"notification-click") {
            const HWND icon =
                FindWindowExW(HWND_MESSAGE, nullptr, L"VantrelNotificationIcon", nullptr);
            if (icon == nullptr) {
                Fail("the application has no notification icon");
            }
            SendMessageW(icon, WM_APP + 1, 1, NIN_BALLOONUSERCLICK);
        } else if (step == L"menu-bar") {
            // Another process's menus cannot be read under Wine, only the
            // bar's presence and the room it takes.
            const DWORD start = GetTickCount();
            while (GetMenu(MainWindow()) == nullptr) {
                if (GetTickCount() - start > WaitLimit) {
                    Fail("the main window never got a menu bar");
                }
                Sleep(50);
            }
            Write("menu-bar attached");
        } else if (step == L"menu-command") {
            PostMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(_wtoi(operand().c_str()), 0), 0);
        } else if (step == L"tray-click") {
            const bool left = operand() == L"left";
            // The icon's callback message, as the shell sends it: the mouse
            // message in the low word of lParam.
            PostMessageW(TrayWindow(), WM_APP + 1, 1, left ? WM_LBUTTONUP : WM_RBUTTONUP);
            if (!left) {
                WaitForPopupMenu();
                Write("tray-menu open");
            }
        } else if (step == L"tray-pick") {
            // The menu's loop reads the keys of the thread that opened it.
            // One key, the item's mnemonic, chooses it whatever is highlighted:
            // arrowing down and pressing Enter lost the choice when a mouse
            // move (the menu appearing under the pointer) reached the loop
            // between the two, as posted keys overtake queued input.
            const std::wstring key = operand();
            const SHORT virtualKey = key.size() == 1 ? VkKeyScanW(key[0]) : -1;
            if (virtualKey == -1) {
                Fail("tray-pick needs one letter, not " + Narrow(key));
            }
            const HWND popup = WaitForPopupMenu();
            const auto scanCode = static_cast<LPARAM>(MapVirtualKeyW(LOBYTE(virtualKey), 0));
            PostMessageW(TrayWindow(), WM_KEYDOWN, LOBYTE(virtualKey), 1 | scanCode << 16);
            PostMessageW(TrayWindow(), WM_KEYUP, LOBYTE(virtualKey), 0xC0000001 | scanCode << 16);
            const DWORD start = GetTickCount();
            while (IsWindow(popup) && IsWindowVisible(popup)) {
                if (GetTickCount() - start > WaitLimit) {
                    Fail("the pop-up menu stayed open");
                }
                Sleep(50);
            }
        } else if (step == L"open-window") {
            // A caption only: nobody needs to click it.
            if (CreateWindowExW(0, L"STATIC", operand().c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                100, nullptr, nullptr, nullptr, nullptr) == nullptr) {
                Fail("cannot open a window");
            }
        } else if (step == L"file-dialog") {
            const std::wstring title = operand();
            dialog = WaitForWindow(L"#32770", title);
            Write("file-dialog " + Narrow(title));
            WriteFileTypes(dialog);
        } else if (step == L"choose") {
            const std::wstring text = operand();
            const HWND name = dialog != nullptr ? FindDescendant(dialog, L"Edit") : nullptr;
            if (name == nullptr) {
                Fail("the dialog has no name field");
            }
            SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            PressAndWait(dialog, IDOK);
            dialog = nullptr;
        } else if (step == L"cancel") {
            if (dialog == nullptr) {
                Fail("no dialog to cancel");
            }
            PressAndWait(dialog, IDCANCEL);
            dialog = nullptr;
        } else {
            Fail("unknown step " + Narrow(step));
        }
    }
    Write("done");
    return 0;
}
