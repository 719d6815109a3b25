#include "platform/UiThread.hpp"

#include <windows.h>

#include <objbase.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace Vantrel::Platform::UiThread {

namespace {

constexpr UINT RunPostedMessage = WM_APP + 0x0B0;
constexpr wchar_t WindowClassName[] = L"VantrelUiThreadPost";

std::atomic<DWORD> uiThread{0};
std::atomic<HWND> postWindow{nullptr};
std::mutex queueMutex;
std::deque<std::function<void()>> queue;

// One item a message, as every Post sends one: work posted while an item
// runs then waits behind messages posted before it by other windows of the
// thread (another module's queue), so posted work keeps the thread's order.
void RunQueued() {
    std::function<void()> work;
    {
        const std::lock_guard lock(queueMutex);
        if (queue.empty()) {
            return;
        }
        work = std::move(queue.front());
        queue.pop_front();
    }
    try {
        work();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

LRESULT CALLBACK PostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RunPostedMessage) {
        RunQueued();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The module this code is linked into: a DLL (the fake engine) registers its
// own window class.
HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&PostWindowProcedure), &module);
    return module;
}

} // namespace

void Initialize() {
    if (uiThread.load() == GetCurrentThreadId() && postWindow.load() != nullptr) {
        return;
    }
    // The browser is created, and answers every call, only in a
    // single-threaded apartment whose thread pumps messages: this one. The
    // apartment lasts as long as the process; a thread that already has one
    // keeps it.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PostWindowProcedure;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = WindowClassName;
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
    uiThread = GetCurrentThreadId();
    postWindow = window;
    // Work posted before there was a window to post to.
    std::size_t waiting = 0;
    {
        const std::lock_guard lock(queueMutex);
        waiting = queue.size();
    }
    for (std::size_t i = 0; i < waiting; ++i) {
        PostMessageW(window, RunPostedMessage, 0, 0);
    }
}

bool IsCurrent() {
    return uiThread.load() == GetCurrentThreadId();
}

void Post(std::function<void()> work) {
    {
        const std::lock_guard lock(queueMutex);
        queue.push_back(std::move(work));
    }
    PostMessageW(postWindow.load(), RunPostedMessage, 0, 0);
}

void RunLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void QuitLoop() {
    Queue([] { PostQuitMessage(0); });
}

void ProcessPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace Vantrel::Platform::UiThread
