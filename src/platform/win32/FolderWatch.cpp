#include "platform/FolderWatch.hpp"

#include "platform/UiThread.hpp"
#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <memory>
#include <thread>

namespace Vantrel::Platform {

namespace {

constexpr DWORD WatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                 FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// The system's change notification watches the whole tree at once; a
// thread of its own waits on it and hands each quiet burst to the UI thread.
// The notification names no file, so the folder stands for what changed.
class Win32FolderWatch final : public FolderWatch {
  public:
    Win32FolderWatch(std::string folder, Win32::ChangeNotification notification,
                     Win32::KernelHandle stop, ChangeHandler changed,
                     std::chrono::milliseconds quiet)
        : folder_(std::move(folder)), notification_(std::move(notification)),
          stop_(std::move(stop)), changed_(std::make_shared<ChangeHandler>(std::move(changed))),
          quiet_(static_cast<DWORD>(quiet.count())) {
        waiter_ = std::thread([this] { Wait(); });
    }

    ~Win32FolderWatch() override {
        SetEvent(stop_.get());
        waiter_.join();
        // Bursts already posted find no handler.
        *changed_ = nullptr;
    }

    Win32FolderWatch(const Win32FolderWatch&) = delete;
    Win32FolderWatch& operator=(const Win32FolderWatch&) = delete;

  private:
    void Wait() {
        const HANDLE handles[] = {stop_.get(), notification_.get()};
        bool burst = false;
        for (;;) {
            const DWORD woken =
                WaitForMultipleObjects(2, handles, FALSE, burst ? quiet_ : INFINITE);
            if (woken == WAIT_OBJECT_0 + 1) {
                burst = true;
                if (!FindNextChangeNotification(notification_.get())) {
                    return;
                }
            } else if (woken == WAIT_TIMEOUT) {
                burst = false;
                UiThread::Post([changed = changed_, folder = folder_] {
                    if (*changed) {
                        (*changed)(folder);
                    }
                });
            } else {
                return;
            }
        }
    }

    std::string folder_;
    Win32::ChangeNotification notification_;
    Win32::KernelHandle stop_;
    // Shared with the bursts posted to the UI thread, which run on it alone,
    // as the destructor does.
    std::shared_ptr<ChangeHandler> changed_;
    DWORD quiet_;
    std::thread waiter_;
};

} // namespace

Result<std::unique_ptr<FolderWatch>> FolderWatch::Start(const std::string& folder,
                                                        ChangeHandler changed,
                                                        std::chrono::milliseconds quiet) {
    HANDLE found = FindFirstChangeNotificationW(Win32::Widen(folder).c_str(), TRUE, WatchedChanges);
    if (found == INVALID_HANDLE_VALUE) {
        return LastSystemError();
    }
    Win32::ChangeNotification notification(found);
    Win32::KernelHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop) {
        return LastSystemError();
    }
    return std::unique_ptr<FolderWatch>(std::make_unique<Win32FolderWatch>(
        folder, std::move(notification), std::move(stop), std::move(changed), quiet));
}

} // namespace Vantrel::Platform
