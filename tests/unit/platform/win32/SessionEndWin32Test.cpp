/*
 * Checks how the end of a Windows session is requested and how a click on a notification comes
 * back. The first test hands CreateSystemPower a recording function, so no session really ends; it
 * notes each request in a shared list and fails on demand with a shared error code. The second
 * shows two balloons and sends the icon's hidden window the message a click would cause.
 */
#include "platform/Notifications.hpp"
#include "platform/UiThread.hpp"
#include "platform/win32/SessionEnd.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <chrono>
#include <string>
#include <vector>

namespace Vantrel::Platform {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

struct ExitRequest {
    UINT flags;
    DWORD reason;
    // Read while the request is being made, which proves that the privilege was enabled before the
    // call and not after it.
    bool privilegeEnabled;
};
// RecordExitWindows is handed over as a plain function and can capture nothing, so its record and
// its answer live at namespace scope. The test resets both before use.
std::vector<ExitRequest> requests;
DWORD refusal = ERROR_SUCCESS;

// Asks the process token itself. TOKEN_QUERY is the access PrivilegeCheck needs, and a token that
// cannot be opened counts as not enabled.
bool ShutdownPrivilegeEnabled() {
    Platform::Win32::KernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) {
        return false;
    }
    PRIVILEGE_SET check = {};
    check.PrivilegeCount = 1;
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &check.Privilege[0].Luid);
    BOOL enabled = FALSE;
    PrivilegeCheck(token.get(), &check, &enabled);
    return enabled != FALSE;
}

BOOL WINAPI RecordExitWindows(UINT flags, DWORD reason) {
    requests.push_back({flags, reason, ShutdownPrivilegeEnabled()});
    if (refusal != ERROR_SUCCESS) {
        // Set last, after the privilege check, whose own system calls could otherwise overwrite
        // the error code the caller is to read.
        SetLastError(refusal);
        return FALSE;
    }
    return TRUE;
}

bool operator==(const ExitRequest& a, const ExitRequest& b) {
    return a.flags == b.flags && a.reason == b.reason && a.privilegeEnabled == b.privilegeEnabled;
}

TEST(SessionEndWin32, ForcedFlagsAfterTheShutdownPrivilege) {
    requests.clear();
    refusal = ERROR_SUCCESS;
    const auto power = Win32::CreateSystemPower(RecordExitWindows);
    // EWX_FORCE is 4, so log off 0, restart 2 and shut down 1 are expected as 4, 6 and 5.
    EXPECT_TRUE(power->End(SessionEnd::LogOff).Ok());
    EXPECT_TRUE(power->End(SessionEnd::Restart).Ok());
    EXPECT_TRUE(power->End(SessionEnd::ShutDown).Ok());
    // EWX_LOGOFF, EWX_REBOOT and EWX_SHUTDOWN with EWX_FORCE; reason 0.
    EXPECT_THAT(requests, ElementsAre(ExitRequest{4, 0, true}, ExitRequest{6, 0, true},
                                      ExitRequest{5, 0, true}));

    refusal = ERROR_PRIVILEGE_NOT_HELD;
    const Result<void> refused = power->End(SessionEnd::ShutDown);
    ASSERT_FALSE(refused.Ok());
    EXPECT_FALSE(refused.ErrorMessage().empty());
    EXPECT_EQ(refused.ErrorMessage().find("System error"), std::string::npos)
        << "no system text for the code: " << refused.ErrorMessage();
}

TEST(NotificationsWin32, BalloonShownAndItsClickReported) {
    UiThread::Initialize();
    std::vector<std::string> clicks;
    const auto notifications =
        Notifications::Create([&](const std::string& name) { clicks.push_back(name); });
    ASSERT_TRUE(notifications->Available()) << "no notification area";
    ASSERT_TRUE(notifications->Show("first", "Title", "Body").Ok());
    ASSERT_TRUE(notifications->Show("say \"hi\"", "", "").Ok());

    // What Explorer sends on a click, which Wine never does by itself.
    const HWND icon = FindWindowExW(HWND_MESSAGE, nullptr, L"VantrelNotificationIcon", nullptr);
    ASSERT_NE(icon, nullptr);
    // The message names no notification, so the click is credited to the one shown last. The mouse
    // move after it must add nothing.
    SendMessageW(icon, WM_APP + 1, 1, NIN_BALLOONUSERCLICK);
    SendMessageW(icon, WM_APP + 1, 1, WM_MOUSEMOVE);
    EXPECT_THAT(clicks, ElementsAre("say \"hi\""));
}

} // namespace
} // namespace Vantrel::Platform
