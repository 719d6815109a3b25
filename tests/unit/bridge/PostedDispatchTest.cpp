#include "BridgeTestHost.hpp"
#include "bridge/BrowserExternalModule.hpp"
#include "platform/UiThread.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Bridge {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Testing::RecordingHost;

// What the handlers of the table below see: whether a handler ran while
// another was still inside its modal loop, and what releases that loop.
struct ModalState {
    bool released = false;
    int depth = 0;
    std::vector<std::string> ranInsideModal;
};
ModalState* modal = nullptr;

// Stands in for a modal dialog: a nested loop on the UI thread until another
// call closes it.
TCallAnswer ShowModal(TBridgeContext&, const TCallMessage&) {
    ++modal->depth;
    Platform::UiThread::PumpUntil([] { return modal->released; }, 5s);
    --modal->depth;
    return TCallAnswer::Success(modal->released);
}

TCallAnswer Plain(TBridgeContext&, const TCallMessage& call) {
    if (modal->depth > 0) {
        modal->ranInsideModal.push_back(call.Uuid);
    }
    return TCallAnswer::Success(true);
}

TCallAnswer CloseModal(TBridgeContext& context, const TCallMessage&) {
    modal->released = true;
    context.FireEvent("closed();");
    return TCallAnswer::Success(true);
}

TCallAnswer Fail(TBridgeContext&, const TCallMessage&) {
    throw std::runtime_error("broken");
}

constexpr std::array TestFunctions{
    TBridgeFunction{1, "vtl.test.modal", TArgumentForm::None, TAnswerPolicy::Answered, ShowModal,
                    TDispatch::Posted},
    TBridgeFunction{2, "vtl.test.plain", TArgumentForm::None, TAnswerPolicy::Answered, Plain,
                    TDispatch::Posted},
    TBridgeFunction{3, "vtl.test.close", TArgumentForm::None, TAnswerPolicy::Answered, CloseModal,
                    TDispatch::Posted},
    TBridgeFunction{4, "vtl.test.fail", TArgumentForm::None, TAnswerPolicy::Answered, Fail,
                    TDispatch::Posted},
    TBridgeFunction{5, "vtl.test.inEvent", TArgumentForm::None, TAnswerPolicy::Answered, Plain,
                    TDispatch::InEvent},
    TBridgeFunction{6, "vtl.test.failInEvent", TArgumentForm::None, TAnswerPolicy::Answered, Fail,
                    TDispatch::InEvent},
};

class PostedDispatch : public ::testing::Test {
  protected:
    PostedDispatch() {
        Platform::UiThread::Initialize();
        modal = &state;
    }
    ~PostedDispatch() override { modal = nullptr; }
    void Receive(int id, const std::string& uuid) {
        module->ReceiveWebMessage(Testing::CallMessage(id, uuid), "file:///index.html");
    }
    bool PumpUntilAnswered(std::size_t count) {
        return Platform::UiThread::PumpUntil([&] { return host.answers.size() >= count; }, 5s);
    }

    ModalState state;
    RecordingHost host;
    Testing::TestStartup startup;
    std::unique_ptr<TBrowserExternalModule> module =
        std::make_unique<TBrowserExternalModule>(startup.ContextOver(host), TestFunctions);
};

TEST_F(PostedDispatch, CallsRunAfterTheEventInTheOrderTheyArrived) {
    Receive(2, "a");
    Receive(4, "b");
    Receive(2, "c");
    EXPECT_THAT(host.answers, IsEmpty()); // nothing ran inside the event
    ASSERT_TRUE(PumpUntilAnswered(3));
    EXPECT_THAT(host.AnsweredUuids(), ElementsAre("a", "b", "c"));
}

TEST_F(PostedDispatch, CallsArrivingDuringAModalLoopAreAnsweredInsideItEachOnce) {
    Receive(1, "dialog");
    Receive(2, "during-1");
    Receive(2, "during-2");
    Receive(3, "close");
    EXPECT_THAT(host.answers, IsEmpty());
    ASSERT_TRUE(PumpUntilAnswered(4));
    Platform::UiThread::PumpUntil([] { return false; }, 50ms);
    // The dialog's own answer comes last: the calls it let in answered
    // first, each once, and the event script kept its place among them.
    EXPECT_THAT(host.AnsweredUuids(), ElementsAre("during-1", "during-2", "close", "dialog"));
    EXPECT_THAT(state.ranInsideModal, ElementsAre("during-1", "during-2"));
    EXPECT_THAT(host.scripts, ElementsAre("closed();"));
}

TEST_F(PostedDispatch, InEventCallsRunAtOnceUnlessAPostedCallStillWaits) {
    Receive(5, "at-once");
    Receive(6, "fails-at-once");
    EXPECT_THAT(host.AnsweredUuids(), ElementsAre("at-once", "fails-at-once"));
    EXPECT_EQ(host.AnswerAt(1)["success"], false);
    EXPECT_EQ(host.AnswerAt(1)["result"], "broken");

    // Behind a posted call, the ones that could run in the event wait their
    // turn, and so does every call after them.
    Receive(2, "posted");
    Receive(5, "behind-1");
    Receive(6, "behind-2");
    Receive(2, "posted-2");
    Receive(5, "behind-3");
    EXPECT_EQ(host.answers.size(), 2u);
    ASSERT_TRUE(PumpUntilAnswered(7));
    EXPECT_THAT(host.AnsweredUuids(), ElementsAre("at-once", "fails-at-once", "posted", "behind-1",
                                                  "behind-2", "posted-2", "behind-3"));
    Receive(5, "at-once-again");
    EXPECT_EQ(host.answers.size(), 8u);
}

TEST_F(PostedDispatch, InEventCallsKeepArrivingWhileAPostedCallShowsAModalDialog) {
    Receive(1, "dialog");
    // The page's next calls arrive as engine events inside the dialog's
    // loop, which runs what the UI thread's loop has next.
    int depthOnArrival = 0;
    Platform::UiThread::Post([&] {
        depthOnArrival = state.depth;
        Receive(5, "inside-1");
        Receive(5, "inside-2");
        Receive(3, "close");
        Receive(5, "after-close");
    });
    ASSERT_TRUE(PumpUntilAnswered(5));
    // The call behind the posted close waits its turn and still runs inside
    // the dialog's loop, which ends once that turn is over.
    EXPECT_THAT(host.AnsweredUuids(),
                ElementsAre("inside-1", "inside-2", "close", "after-close", "dialog"));
    EXPECT_EQ(depthOnArrival, 1);
    EXPECT_THAT(state.ranInsideModal, ElementsAre("inside-1", "inside-2", "after-close"));
    EXPECT_THAT(host.scripts, ElementsAre("closed();"));
}

TEST_F(PostedDispatch, ACallArrivingAsTheModuleGoesDoesNothing) {
    Receive(2, "late");
    module.reset();
    Platform::UiThread::PumpUntil([] { return false; }, 50ms);
    EXPECT_THAT(host.answers, IsEmpty());
}

} // namespace
} // namespace Vantrel::Bridge
