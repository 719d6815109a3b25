#include "platform/Notifications.hpp"
#include "platform/SystemPower.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Vantrel::Platform {
namespace {

// Points a bus variable nowhere for one test, then puts it back.
class BusNowhere {
  public:
    explicit BusNowhere(const char* variable) : variable_(variable) {
        if (const char* value = std::getenv(variable)) {
            saved_ = value;
        }
        setenv(variable, "unix:path=/nonexistent/vantrel-test-bus", 1);
    }
    ~BusNowhere() {
        if (saved_) {
            setenv(variable_, saved_->c_str(), 1);
        } else {
            unsetenv(variable_);
        }
    }

  private:
    const char* variable_;
    std::optional<std::string> saved_;
};

// Without the bus a service lives on, every request fails with a message
// and nothing is reported as done. The addresses lead nowhere, so these
// tests can never reach the machine's own buses.
TEST(DBusServicesWithoutBus, SessionEndFailsWithAMessage) {
    const BusNowhere bus("DBUS_SYSTEM_BUS_ADDRESS");
    const auto power = SystemPower::Create();
    for (const SessionEnd how : {SessionEnd::LogOff, SessionEnd::Restart, SessionEnd::ShutDown}) {
        const Result<void> ended = power->End(how);
        ASSERT_FALSE(ended.Ok());
        EXPECT_FALSE(ended.ErrorMessage().empty());
    }
}

TEST(DBusServicesWithoutBus, NotificationsAreNotOffered) {
    const BusNowhere bus("DBUS_SESSION_BUS_ADDRESS");
    int clicks = 0;
    const auto notifications = Notifications::Create([&](const std::string&) { ++clicks; });
    EXPECT_FALSE(notifications->Available());
    EXPECT_FALSE(notifications->Show("n", "t", "b").Ok());
    EXPECT_EQ(clicks, 0);
}

} // namespace
} // namespace Vantrel::Platform
