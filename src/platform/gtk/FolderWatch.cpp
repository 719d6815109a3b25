/*
 * Watches a folder tree through GIO monitors and reports each burst of changes once, after it has
 * died down. Start builds the watch and WatchTree gives the folder and those below it their
 * monitors. Each event then runs OnChanged, which notes the path, adds monitors for a new folder
 * and restarts one timer. When that timer runs out, OnQuiet passes the last noted path to the
 * handler. The timer sits on the default main context, so nothing is reported unless that context
 * runs.
 */
#include "platform/FolderWatch.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <gio/gio.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace Vantrel::Platform {

using namespace Gtk;

namespace {

// GIO watches one folder per monitor, so every folder below the watched one
// gets a monitor of its own, those created later included.
class GioFolderWatch final : public FolderWatch {
  public:
    GioFolderWatch(ChangeHandler changed, std::chrono::milliseconds quiet)
        : changed_(std::move(changed)), quiet_(quiet) {}

    // Handlers go before the cancel, so no monitor can call back into a half-destroyed watch. A
    // report still due is dropped with quietTimer_.
    ~GioFolderWatch() override {
        for (const GObjectPtr<GFileMonitor>& monitor : monitors_) {
            g_signal_handlers_disconnect_by_data(monitor.get(), this);
            g_file_monitor_cancel(monitor.get());
        }
    }

    GioFolderWatch(const GioFolderWatch&) = delete;
    GioFolderWatch& operator=(const GioFolderWatch&) = delete;

    // Watches `folder` and every folder below it; the first one's failure
    // is the watch's.
    Result<void> WatchTree(const std::filesystem::path& folder) {
        if (Result<void> watched = WatchFolder(folder); !watched) {
            return watched;
        }
        // An error during the walk ends it, yet the call succeeds and the folders reached so far
        // stay watched.
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator
                 item(folder, std::filesystem::directory_options::skip_permission_denied, error),
             end;
             !error && item != end; item.increment(error)) {
            std::error_code ignored;
            // is_directory follows links, so the second test is what keeps linked folders out.
            if (item->is_directory(ignored) && !item->is_symlink(ignored)) {
                // A subfolder that cannot be watched is passed over; only the top folder's failure
                // counts.
                WatchFolder(item->path());
            }
        }
        return {};
    }

  private:
    Result<void> WatchFolder(const std::filesystem::path& folder) {
        const GObjectPtr<GFile> file(g_file_new_for_path(folder.c_str()));
        GErrorPtr error;
        GObjectPtr<GFileMonitor> monitor(
            g_file_monitor_directory(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, error.put()));
        if (!monitor) {
            return SystemError{error ? error.get()->message : "the folder cannot be watched"};
        }
        g_signal_connect(monitor.get(), "changed", G_CALLBACK(&GioFolderWatch::OnChanged), this);
        monitors_.push_back(std::move(monitor));
        return {};
    }

    static void OnChanged(GFileMonitor*, GFile* file, GFile* otherFile, GFileMonitorEvent event,
                          gpointer self) {
        auto& watch = *static_cast<GioFolderWatch*>(self);
        GFile* changed =
            event == G_FILE_MONITOR_EVENT_MOVED_IN || event == G_FILE_MONITOR_EVENT_RENAMED
                ? (otherFile != nullptr ? otherFile : file)
                : file;
        const GlibString path(g_file_get_path(changed));
        if (path) {
            watch.lastChanged_ = path.get();
            if (event == G_FILE_MONITOR_EVENT_CREATED || event == G_FILE_MONITOR_EVENT_MOVED_IN ||
                event == G_FILE_MONITOR_EVENT_RENAMED) {
                std::error_code error;
                // symlink_status does not follow links, and a path that is already gone again
                // simply counts as no folder.
                if (std::filesystem::is_directory(
                        std::filesystem::symlink_status(path.get(), error))) {
                    // The whole tree is walked, since subfolders may have been made before this
                    // event was handled.
                    watch.WatchTree(path.get());
                }
            }
        }
        watch.RestartQuietTimer();
    }

    void RestartQuietTimer() {
        // Replacing the source cancels the earlier timer. With a quiet time of 200 ms, events at
        // 0, 150 and 300 ms give one report at about 500 ms.
        quietTimer_.reset(g_timeout_source_new(static_cast<guint>(quiet_.count())));
        g_source_set_callback(quietTimer_.get(), &GioFolderWatch::OnQuiet, this, nullptr);
        g_source_attach(quietTimer_.get(), nullptr);
    }

    static gboolean OnQuiet(gpointer self) {
        auto& watch = *static_cast<GioFolderWatch*>(self);
        // Copied, so an event arriving while the handler runs cannot change the text it was given.
        const std::string changed = watch.lastChanged_;
        // GLib keeps a source alive while its callback runs.
        watch.quietTimer_.reset();
        watch.changed_(changed);
        return G_SOURCE_REMOVE;
    }

    ChangeHandler changed_;
    std::chrono::milliseconds quiet_;
    std::vector<GObjectPtr<GFileMonitor>> monitors_;
    SourcePtr quietTimer_;
    // Each event with a path overwrites it, so the earlier paths of a burst are not reported.
    std::string lastChanged_;
};

} // namespace

Result<std::unique_ptr<FolderWatch>> FolderWatch::Start(const std::string& folder,
                                                        ChangeHandler changed,
                                                        std::chrono::milliseconds quiet) {
    auto watch = std::make_unique<GioFolderWatch>(std::move(changed), quiet);
    if (Result<void> watched = watch->WatchTree(folder); !watched) {
        return SystemError{watched.ErrorMessage()};
    }
    return std::unique_ptr<FolderWatch>(std::move(watch));
}

} // namespace Vantrel::Platform
