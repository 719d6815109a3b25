/*
 * Detects an instance that is already running by creating a named mutex and noting whether the
 * name existed; the mutex is not acquired, just held open for the lock object's lifetime.
 */
#include "platform/SingleInstance.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

namespace Vantrel::Platform {

struct SingleInstanceLock::Handle {
    Win32::KernelHandle mutex;
};

SingleInstanceLock::SingleInstanceLock(const std::string& name)
    : handle_(std::make_unique<Handle>()) {
    handle_->mutex.reset(CreateMutexW(nullptr, FALSE, Win32::Widen(name).c_str()));
    alreadyExisted_ = GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstanceLock::~SingleInstanceLock() = default;

} // namespace Vantrel::Platform
