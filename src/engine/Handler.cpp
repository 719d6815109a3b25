/*
 * Keeps one process-wide callback for exceptions caught in browser callbacks and passes each
 * reported exception to it; without a callback, or when it throws too, the error goes to stderr.
 */
#include "engine/Handler.hpp"

#include <cstdio>
#include <mutex>

namespace Vantrel::Engine {

namespace {

std::mutex handlerMutex;
CallbackExceptionHandler& InstalledHandler() {
    static CallbackExceptionHandler handler;
    return handler;
}

} // namespace

void SetCallbackExceptionHandler(CallbackExceptionHandler handler) {
    const std::lock_guard lock(handlerMutex);
    InstalledHandler() = std::move(handler);
}

void ReportCallbackException(std::exception_ptr exception) {
    CallbackExceptionHandler handler;
    {
        // The copy is made under the lock but called after it is released, so a handler may call
        // SetCallbackExceptionHandler without deadlocking.
        const std::lock_guard lock(handlerMutex);
        handler = InstalledHandler();
    }
    if (handler) {
        try {
            handler(exception);
            return;
        } catch (...) {
            // The handler itself failed; fall back to stderr below.
        }
    }
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantrel: unhandled error in a browser callback: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vantrel: unhandled error in a browser callback\n");
    }
}

} // namespace Vantrel::Engine
