#include "platform/Notifications.hpp"
#include "platform/SystemPower.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Vantrel::Platform {
namespace {

// Without the bus a service lives on, every request fails with a message
// and nothing is reported as done. The addresses lead nowhere, so these
// tests can never reach the machine's own buses.
TEST(DBusServicesWithoutBus, SessionEndFailsWithAMessage) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus", 1);
    const auto power = SystemPower::Create();
    for (const SessionEnd how : {SessionEnd::LogOff, SessionEnd::Restart, SessionEnd::ShutDown}) {
        const Result<void> ended = power->End(how);
        ASSERT_FALSE(ended.Ok());
        EXPECT_FALSE(ended.ErrorMessage().empty());
    }
}

TEST(DBusServicesWithoutBus, NotificationsAreNotOffered) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus", 1);
    int clicks = 0;
    const auto notifications = Notifications::Create([&](const std::string&) { ++clicks; });
    EXPECT_FALSE(notifications->Available());
    EXPECT_FALSE(notifications->Show("n", "t", "b").Ok());
    EXPECT_EQ(clicks, 0);
}

} // namespace
} // namespace Vantrel::Platform
