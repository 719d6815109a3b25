/*
 * Holds the parts of the UI thread's interface that build on IsCurrent, Post and ProcessPending,
 * plus the process-wide exception handler, which a mutex guards.
 */
#include "platform/UiThread.hpp"

#include <cstdio>
#include <mutex>
#include <thread>

namespace Vantrel::Platform::UiThread {

namespace {
std::mutex handlerMutex;
std::function<void(std::exception_ptr)>& InstalledHandler() {
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}
} // namespace

void Queue(std::function<void()> work) {
    if (IsCurrent()) {
        // Runs before Queue returns, so ahead of work that is still waiting in the loop.
        work();
    } else {
        Post(std::move(work));
    }
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Pending work is handled before the first test, so even a zero timeout gets one pass, and
        // a condition met in the last pass still counts as true.
        ProcessPending();
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SetExceptionHandler(std::function<void(std::exception_ptr)> handler) {
    const std::lock_guard lock(handlerMutex);
    InstalledHandler() = std::move(handler);
}

void ReportException(std::exception_ptr exception) {
    std::function<void(std::exception_ptr)> handler;
    {
        const std::lock_guard lock(handlerMutex);
        // The copy lets the handler run unlocked, so it can install another handler without
        // deadlocking.
        handler = InstalledHandler();
    }
    if (handler) {
        try {
            handler(exception);
            return;
        } catch (...) {
            // The handler failed as well; report both the plain way.
        }
    }
    try {
        // Reached when no handler is installed or the handler threw; rethrowing is how the message
        // is read out of the exception_ptr.
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantrel: unhandled error: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vantrel: unhandled error\n");
    }
}

} // namespace Vantrel::Platform::UiThread
