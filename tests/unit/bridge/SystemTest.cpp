/*
 * Checks the functions that end the session and show notifications, and the script that tells the
 * page of a click. Fakes stand in for the system: each records what it was asked and refuses when
 * a message has been set. The tests keep a reference to the fake, move it into the module's
 * context, and change it between calls to reach the success, refusal and unavailable answers in
 * turn.
 */
#include "bridge/System.hpp"

#include "BridgeTestHost.hpp"
#include "platform/Notifications.hpp"
#include "platform/SystemPower.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Bridge {
namespace {

using namespace Testing;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingPower : public Platform::SystemPower {
  public:
    Platform::Result<void> End(Platform::SessionEnd how) override {
        // Recorded before the refusal is looked at, so a refused request counts as well.
        requests.push_back(how);
        if (!refusal.empty()) {
            return Platform::SystemError{refusal};
        }
        return {};
    }
    std::vector<Platform::SessionEnd> requests;
    std::string refusal;
};

TEST(SessionEnd, EachFunctionAsksForItsOwnEnd) {
    RecordingHost host;
    Testing::TestStartup startup;
    TBrowserExternalModule module{startup.ContextOver(host)};
    auto power = std::make_unique<RecordingPower>();
    // Taken before the pointer is moved away. It is good until the service is replaced at the end
    // of the test, and is not used after that.
    RecordingPower& recorded = *power;
    module.Context.Services.SystemPower = std::move(power);

    EXPECT_EQ(Call(module, host, 11001, json::object()), Success(true));
    EXPECT_EQ(Call(module, host, 11002, json::object()), Success(true));
    EXPECT_EQ(Call(module, host, 11003, json::object()), Success(true));
    EXPECT_THAT(recorded.requests,
                ElementsAre(Platform::SessionEnd::LogOff, Platform::SessionEnd::Restart,
                            Platform::SessionEnd::ShutDown));

    // The system's message arrives without its trailing full stop and line
    // break, and intact although it holds a quote and a backslash.
    recorded.refusal = "A \"privilege\" C:\\x is not held by the client.\r\n";
    EXPECT_EQ(Call(module, host, 11003, json::object()),
              Failure("A \"privilege\" C:\\x is not held by the client"));

    // Without the service the call is a failure with its own message; a notification in the same
    // position is answered with a plain false.
    module.Context.Services.SystemPower = UnavailableServices().SystemPower;
    EXPECT_EQ(Call(module, host, 11001, json::object()),
              Failure("Ending the session is not available"));
}

TEST(SessionEnd, SystemMessagesLoseTheirTrailingPunctuation) {
    EXPECT_EQ(TrimSystemMessage("Access is denied.\r\n"), "Access is denied");
    // Full stops, spaces and line breaks are removed from the end in whatever mix they come. A
    // text of nothing else becomes empty, and the stop inside "v1.2" stays because other text
    // follows it.
    EXPECT_EQ(TrimSystemMessage("Interactive authentication required. ..  "),
              "Interactive authentication required");
    EXPECT_EQ(TrimSystemMessage("...\n"), "");
    EXPECT_EQ(TrimSystemMessage("v1.2 failed"), "v1.2 failed");
}

class RecordingNotifications : public Platform::Notifications {
  public:
    bool Available() override { return available; }
    Platform::Result<void> Show(const std::string& name, const std::string& title,
                                const std::string& body) override {
        // The bars keep empty parts visible: a call without arguments is recorded as "||".
        shown.push_back(name + "|" + title + "|" + body);
        if (!failure.empty()) {
            return Platform::SystemError{failure};
        }
        return {};
    }
    bool available = true;
    std::string failure;
    std::vector<std::string> shown;
};

TEST(Notification, ShownWhereTheDesktopOffersThem) {
    RecordingHost host;
    Testing::TestStartup startup;
    TBrowserExternalModule module{startup.ContextOver(host)};
    auto notifications = std::make_unique<RecordingNotifications>();
    RecordingNotifications& recorded = *notifications;
    module.Context.Services.Notifications = std::move(notifications);

    EXPECT_EQ(Call(module, host, 11004, {{"name", "build"}, {"title", "Done"}, {"body", "All ok"}}),
              Success(true));
    EXPECT_EQ(Call(module, host, 11004, json::object()), Success(true));
    // Values that are not text arrive as their text, and the absent body as an empty one, giving
    // "5|true|".
    EXPECT_EQ(Call(module, host, 11004, {{"name", 5}, {"title", true}}), Success(true));
    EXPECT_THAT(recorded.shown, ElementsAre("build|Done|All ok", "||", "5|true|"));

    recorded.failure = "Not allowed to show notifications";
    EXPECT_EQ(Call(module, host, 11004, json::object()),
              Failure("Not allowed to show notifications"));

    // `failure` is still set here, so an answer of false and not a failure shows that `Show` was
    // never asked. The list is cleared first because it holds the four earlier calls.
    recorded.available = false;
    recorded.shown.clear();
    EXPECT_EQ(Call(module, host, 11004, {{"name", "n"}}), Success(false));
    EXPECT_THAT(recorded.shown, IsEmpty());

    // A missing service is answered like a desktop that offers no notifications.
    module.Context.Services.Notifications = UnavailableServices().Notifications;
    EXPECT_EQ(Call(module, host, 11004, {{"name", "n"}}), Success(false));
}

// Needs no module, only a context whose host records the scripts. The name must be escaped as a
// string literal: an unescaped quote or line break in it would end the literal early and spoil the
// script.
TEST(Notification, ClickReachesThePageWithItsName) {
    RecordingHost host;
    Testing::TestStartup startup;
    TBridgeContext context = startup.ContextOver(host);
    NotificationCenterReceiveLocalNotification(context, "done");
    NotificationCenterReceiveLocalNotification(context, "say \"hi\"\\\n");
    EXPECT_THAT(host.scripts, ElementsAre(R"(vtl.events.onNotificationClick("done");)",
                                          R"(vtl.events.onNotificationClick("say \"hi\"\\\n");)"));
}

} // namespace
} // namespace Vantrel::Bridge
