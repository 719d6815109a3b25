/*
 * Logs off, restarts or shuts down Windows. End() first enables the shutdown privilege in the
 * process token, then calls the function it was given, which is ExitWindowsEx when the object
 * comes from SystemPower::Create().
 */
#include "platform/SystemPower.hpp"

#include "platform/win32/SessionEnd.hpp"
#include "platform/win32/Win32Handles.hpp"

namespace Vantrel::Platform {

namespace Win32 {

namespace {

// Its own failures go unreported: the request then fails with the system's
// own reason.
void EnableShutdownPrivilege() {
    KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                          token.put())) {
        token.release();
        return;
    }
    TOKEN_PRIVILEGES privileges = {};
    // The privilege's identifier is local to the machine and can change at a restart, so it is
    // looked up by name each time.
    if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
        return;
    }
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
}

class ExitWindowsPower final : public SystemPower {
  public:
    explicit ExitWindowsPower(ExitWindowsFunction exitWindows) : exitWindows_(exitWindows) {}

    Result<void> End(SessionEnd how) override {
        EnableShutdownPrivilege();
        // The last error must be read straight after this call. Success means that the session's
        // end has been started, not that it is complete.
        if (!exitWindows_(ExitWindowsFlags(how), 0)) {
            return LastSystemError();
        }
        return {};
    }

  private:
    ExitWindowsFunction exitWindows_;
};

} // namespace

// EWX_FORCE closes applications without letting them object, so their unsaved work can be lost.
UINT ExitWindowsFlags(SessionEnd how) {
    switch (how) {
    case SessionEnd::LogOff:
        return EWX_LOGOFF | EWX_FORCE;
    case SessionEnd::Restart:
        return EWX_REBOOT | EWX_FORCE;
    case SessionEnd::ShutDown:
        return EWX_SHUTDOWN | EWX_FORCE;
    }
    // A value outside the enumeration gets the mildest action, logging off.
    return EWX_LOGOFF | EWX_FORCE;
}

std::unique_ptr<SystemPower> CreateSystemPower(ExitWindowsFunction exitWindows) {
    return std::make_unique<ExitWindowsPower>(exitWindows);
}

} // namespace Win32

std::unique_ptr<SystemPower> SystemPower::Create() {
    return Win32::CreateSystemPower(ExitWindowsEx);
}

} // namespace Vantrel::Platform
