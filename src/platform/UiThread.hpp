#pragma once

#include <chrono>
#include <exception>
#include <functional>

// The one way onto the user-interface thread: work posted here runs on that
// thread from its message loop (a message-only window on Win32, g_idle_add
// on GTK), one item at a time, in the order posted.
namespace Vantrel::Platform::UiThread {

// Makes the calling thread the UI thread (on Win32 also a single-threaded
// COM apartment, as the browser requires). Call once on it before posting;
// calling again on the same thread does nothing.
void Initialize();
bool IsCurrent();

// Runs `work` later on the UI thread. Safe from any thread.
void Post(std::function<void()> work);
// Runs `work` at once when called on the UI thread, otherwise posts it.
void Queue(std::function<void()> work);

// The UI thread's message loop, until QuitLoop (callable from any thread).
void RunLoop();
void QuitLoop();

// Handles what is ready now without waiting: posted work, window messages.
void ProcessPending();
// Processes messages until `condition` holds (true) or `timeout` passes
// (false). For tests and for waits that must keep the UI alive.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Where an exception that leaves posted work or a callback the browser
// engine makes goes: the loop, and the engine, keep running.
// The default writes it to stderr.
void SetExceptionHandler(std::function<void(std::exception_ptr)> handler);
void ReportException(std::exception_ptr exception);

} // namespace Vantrel::Platform::UiThread
