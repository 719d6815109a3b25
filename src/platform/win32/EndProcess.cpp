/*
 * Gives a process the grace time to exit by itself, then terminates it with exit code 1.
 */
#include "platform/ControlWindow.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

namespace Vantrel::Platform {

bool EndProcess(std::uint32_t processId, std::chrono::milliseconds grace) {
    // The wait needs SYNCHRONIZE, the forced end PROCESS_TERMINATE.
    Win32::KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    if (!process) {
        return false;
    }
    if (WaitForSingleObject(process.get(), static_cast<DWORD>(grace.count())) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
    }
    return true;
}

} // namespace Vantrel::Platform
