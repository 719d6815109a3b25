/*
 * Runs work on the toolkit's thread through GLib's default main context. Post hands over a heap
 * copy that RunPosted runs and DeletePosted frees; RunLoop may be nested, and QuitLoop ends the
 * innermost loop.
 */
#include "platform/UiThread.hpp"

#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/GtkStartup.hpp"

#include <gtk/gtk.h>

#include <atomic>
#include <thread>

namespace Vantrel::Platform::UiThread {

namespace {

// Until Initialize runs this matches no running thread, so IsCurrent answers false everywhere.
std::atomic<std::thread::id> uiThread{};
GMainLoop* runningLoop = nullptr;

// An exception must not travel through GLib's C code, so it is reported here; the source is
// removed either way.
gboolean RunPosted(gpointer data) {
    auto* work = static_cast<std::function<void()>*>(data);
    try {
        (*work)();
    } catch (...) {
        ReportException(std::current_exception());
    }
    return G_SOURCE_REMOVE;
}

void DeletePosted(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}

} // namespace

void Initialize() {
    // The UI thread is the toolkit's thread; without a display the loop
    // still runs posted work.
    Gtk::EnsureGtkInitialized();
    uiThread = std::this_thread::get_id();
}

bool IsCurrent() {
    return uiThread.load() == std::this_thread::get_id();
}

void Post(std::function<void()> work) {
    g_idle_add_full(G_PRIORITY_DEFAULT, RunPosted, new std::function<void()>(std::move(work)),
                    DeletePosted);
}

void RunLoop() {
    const Gtk::MainLoopPtr loop(g_main_loop_new(nullptr, FALSE));
    GMainLoop* outer = runningLoop;
    runningLoop = loop.get();
    g_main_loop_run(loop.get());
    // Restored so that the next quit reaches the enclosing loop.
    runningLoop = outer;
}

void QuitLoop() {
    Queue([] {
        if (runningLoop != nullptr) {
            g_main_loop_quit(runningLoop);
        }
    });
}

void ProcessPending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

} // namespace Vantrel::Platform::UiThread
