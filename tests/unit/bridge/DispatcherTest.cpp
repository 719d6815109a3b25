/*
 * Tests the path of a page's message through the bridge: parsing it, checking its source, finding
 * the function by id, running the handler and formatting the answer. RecordingHost collects what
 * would be sent to the page, so most tests dispatch JSON text and compare the recorded answers.
 * Parsing, the function table, answer texts and event scripts are also tested directly. A small
 * table of test handlers covers the answer policies that decide whether a call is answered.
 */
#include "BridgeTestHost.hpp"
#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "bridge/BrowserExternalModule.hpp"
#include "bridge/CallMessage.hpp"
#include "bridge/FunctionTable.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Bridge {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Testing::RecordingHost;

class Dispatcher : public ::testing::Test {
  protected:
    void Dispatch(std::string_view json, std::string_view source = "file:///index.html") {
        module.DispatchWebMessage(json, source);
    }
    // The module is built over the host and the startup objects, so both are declared before it:
    // members are made in this order and destroyed in reverse.
    RecordingHost host;
    Testing::TestStartup startup;
    TBrowserExternalModule module{startup.ContextOver(host)};
};

TEST_F(Dispatcher, HelloAndIsRuntimeAnswerInTheExactFormat) {
    Dispatch(R"({"id":10001,"uuid":"u-1","data":{}})");
    Dispatch(R"({"id":10002,"uuid":"u-2","data":{}})");
    // The raw text is compared, not parsed JSON, so the order of the fields and the blanks after
    // colons and commas count as well.
    EXPECT_THAT(host.answers, ElementsAre(R"({"uuid": "u-1", "success": true, "result": "2023.2"})",
                                          R"({"uuid": "u-2", "success": true, "result": true})"));
}

TEST_F(Dispatcher, IdAsTextWithBlanksOrSignIsAnInteger) {
    // An id given as text may have leading blanks or a plus sign; trailing text such as "10001x"
    // is refused in the next test.
    Dispatch(R"({"id":"  10002","uuid":"a","data":{}})");
    Dispatch(R"({"id":"+10002","uuid":"b","data":{}})");
    EXPECT_EQ(host.answers.size(), 2u);
}

TEST_F(Dispatcher, MessagesThatAreNotCallsAreNotAnswered) {
    // The answers are never cleared in this loop, so an answer to one message would show at once.
    // The id 99999999999 is an integer but exceeds the 32-bit limit of 2147483647, so it must not
    // be cut down to some other id.
    for (const char* message : {
             R"({"id":12345,"uuid":"u","data":{}})",       // not in the table
             R"({"id":"abc","uuid":"u","data":{}})",       // not an integer
             R"({"id":10001.5,"uuid":"u","data":{}})",     // not an integer
             R"({"id":"10001x","uuid":"u","data":{}})",    // trailing text
             R"({"id":99999999999,"uuid":"u","data":{}})", // beyond 32 bits
             R"({"id":10001,"uuid":"u"})",                 // no data
             R"({"id":10001,"data":{}})",                  // no uuid
             R"({"uuid":"u","data":{}})",                  // no id
             R"({"id":10001,"uuid":"u","data":"x"})",      // data not an object
             R"({"id":{},"uuid":"u","data":{}})",          // id an object
             R"({"id":10001,"uuid":[],"data":{}})",        // uuid an array
             R"([10001,"u",{}])",                          // not an object
             "not json",
             "",
         }) {
        Dispatch(message);
        EXPECT_THAT(host.answers, IsEmpty()) << message;
    }
}

TEST_F(Dispatcher, OnlyTheApplicationsOwnPagesMayCall) {
    const std::string call = R"({"id":10002,"uuid":"u","data":{}})";
    for (const char* source : {"https://example.com/", "about:blank", "http://localhost/x",
                               "data:text/html,x", "", "file://host/share/x.html"}) {
        Dispatch(call, source);
        EXPECT_THAT(host.answers, IsEmpty()) << source;
    }
    // The same call is answered here, so the refusals above came from the source alone. The case
    // of the scheme does not matter, nor do a subfolder or a query.
    Dispatch(call, "FILE:///sub/page.html?x=1");
    EXPECT_EQ(host.answers.size(), 1u);
}

TEST_F(Dispatcher, AnswersStayValidJsonWhateverTheUuid) {
    Dispatch(R"({"id":10002,"uuid":"a\"b\\c\n","data":{}})");
    // A null uuid still counts as given and comes back as empty text, and a number comes back as
    // text; leaving the field out would make the message no call at all.
    Dispatch(R"({"id":10002,"uuid":null,"data":{}})");
    Dispatch(R"({"id":10002,"uuid":42,"data":{}})");
    ASSERT_EQ(host.answers.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(host.answers[0])["uuid"], "a\"b\\c\n");
    EXPECT_EQ(nlohmann::json::parse(host.answers[1])["uuid"], "");
    EXPECT_EQ(nlohmann::json::parse(host.answers[2])["uuid"], "42");
}

// A text with half of a UTF-16 pair cannot be given to any handler as
// UTF-8; the call is answered as a failure instead of being dropped.
TEST_F(Dispatcher, ALoneSurrogateInAnyArgumentIsAnsweredAsAFailure) {
    // The message is put between the quotes as it is, so this works only while
    // LoneSurrogateMessage has no character that JSON must escape.
    const std::string failure = R"({"uuid": "u", "success": false, "result": ")" +
                                std::string(LoneSurrogateMessage) + R"("})";
    for (const char* data : {
             R"({"text":"a\ud800b"})",              // a high half alone
             R"({"text":"\udc00"})",                // a low half alone
             R"({"text":"\udc00\ud800"})",          // a pair in the wrong order
             R"({"deep":{"list":["x","\uDBFF"]}})", // anywhere, upper-case hex
             "{\"text\":\"\xED\xA0\x80\"}",         // as the bytes it converts to
         }) {
        host.answers.clear();
        // Function 10001 is one that succeeds with empty data, so the failure comes from the text
        // in the arguments.
        Dispatch(std::string(R"({"id":10001,"uuid":"u","data":)") + data + "}");
        EXPECT_THAT(host.answers, ElementsAre(failure)) << data;
    }
    host.answers.clear();
    Dispatch(R"({"id":10001,"uuid":"u","data":{"pair":"\ud83d\ude00","escaped":"\\ud800"}})");
    EXPECT_THAT(host.answers, ElementsAre(R"({"uuid": "u", "success": true, "result": "2023.2"})"));
}

TEST_F(Dispatcher, AppCloseRaisesTheCloseRequestAndNeverAnswers) {
    int requests = 0;
    module.Context.OnAppCloseRequest = [&] { ++requests; };
    Dispatch(R"({"id":50001,"uuid":"u","data":{}})");
    EXPECT_EQ(requests, 1);
    EXPECT_THAT(host.answers, IsEmpty());

    // With no handler set the request is dropped, still without an answer and without calling an
    // empty function.
    module.Context.OnAppCloseRequest = nullptr;
    Dispatch(R"({"id":50001,"uuid":"u","data":{}})");
    EXPECT_THAT(host.answers, IsEmpty());
}

// The call's arguments are read as the JSON library reads them, whatever
// their shape; texts that are not JSON are no call.
TEST(CallMessages, ArgumentsAreReadAsTheJsonLibraryReadsThem) {
    // An array nested 2000 levels deep, to show that depth alone does not make the arguments
    // unreadable. The failure messages print only the first 80 characters because of it.
    const std::string deep = std::string(2000, '[') + "1" + std::string(2000, ']');
    const std::vector<std::string> cases{
        R"({})",
        R"({"a":[1,-2,3.5e3,18446744073709551615,true,false,null,"x\u00e9\ud83d\ude00"]})",
        R"({"nested":{"o":{"p":[[],[{}],[{"q":[1,[2,[3]]]}]]}},"after":"kept"})",
        R"({"same":1,"same":2,"other":{"same":"a","same":"b"}})",
        R"({"":"empty key","text":"line\nend\"quote\\"})",
        R"({"deep":)" + deep + "}",
    };
    for (const std::string& data : cases) {
        const std::optional<TCallMessage> call =
            ParseCallMessage(R"({"id":1,"uuid":"u","data":)" + data + "}");
        // Must stop the test on failure, since the next line reads through the optional.
        ASSERT_TRUE(call) << data.substr(0, 80);
        EXPECT_EQ(call->Data, nlohmann::json::parse(data)) << data.substr(0, 80);
    }
    for (const char* notJson :
         {R"({"id":1,"uuid":"u","data":{"a":[1,}})", R"({"id":1,"uuid":"u","data":{}} trailing)",
          R"({"id":1,"uuid":"u","data":{"a":"unterminated})", ""}) {
        EXPECT_FALSE(ParseCallMessage(notJson)) << notJson;
    }
}

TEST(FunctionTable, IdsAreUniqueAndFound) {
    std::set<std::int32_t> ids;
    for (const TBridgeFunction& function : BridgeFunctions()) {
        // insert gives false in `second` when the id is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(ids.insert(function.Id).second) << function.Id;
        // Addresses are compared, so the lookup must give the table's own element, not a copy, and
        // BridgeFunctions must give the same storage on each call.
        EXPECT_EQ(FindBridgeFunction(BridgeFunctions(), function.Id), &function);
        EXPECT_TRUE(function.ScriptName.starts_with("vtl."));
    }
    EXPECT_EQ(FindBridgeFunction(BridgeFunctions(), 12345), nullptr);
}

TEST(BridgeProtocol, ResultTexts) {
    EXPECT_EQ(AnswerResultText(false), "false");
    EXPECT_EQ(AnswerResultText("a/\"\xE2\x82\xAC"), R"("a\/\"\u20AC")");
    EXPECT_EQ(AnswerResultText("Missing filePath"), R"("Missing filePath")");
    EXPECT_EQ(AnswerResultText(TAnswerResult::array()), "[]");
    EXPECT_EQ(AnswerResultText(std::vector<std::string>{"a", "b\"c"}), R"(["a","b\"c"])");
    // Objects keep the order in which their keys were given, here b, a, c, and have blanks after
    // colons and commas, while arrays are written without blanks.
    EXPECT_EQ(AnswerResultText({{"b", 1}, {"a", "x/"}, {"c", {true, nullptr}}}),
              R"({"b": 1, "a": "x\/", "c": [true,null]})");
    // A caption with a quote and a backslash still arrives intact.
    EXPECT_EQ(nlohmann::json::parse(
                  FormatAnswer("u", true, AnswerResultText("say \"hi\" \\o/")))["result"],
              "say \"hi\" \\o/");
    // FormatAnswer takes the result as finished JSON text and inserts it as it is, so the caller
    // passes the quotes along with x.
    EXPECT_EQ(FormatAnswer("u", false, "\"x\""),
              R"({"uuid": "u", "success": false, "result": "x"})");
}

// Handlers that give back each kind of answer, or throw.
TCallAnswer Succeeds(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success("done");
}
// Its table entry promises an answer, so the dispatcher has to supply the failure "The call was
// not answered" itself.
TCallAnswer Forgets(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Unanswered();
}
// The exception's text becomes the result of a failed answer, unless the function is one that is
// never answered.
TCallAnswer RejectsItsArgument(TBridgeContext&, const TCallMessage&) {
    throw EArgumentError("Missing thing");
}

// Functions 1 to 3 must be answered whatever their handler does. Functions 4 and 5 reuse two of
// the handlers to show that neither a success nor an exception gets through when the policy is
// NeverAnswered.
constexpr std::array AnswerKinds{
    TBridgeFunction{1, "vtl.test.succeeds", TArgumentForm::None, TAnswerPolicy::Answered, Succeeds,
                    TDispatch::Posted},
    TBridgeFunction{2, "vtl.test.forgets", TArgumentForm::None, TAnswerPolicy::Answered, Forgets,
                    TDispatch::Posted},
    TBridgeFunction{3, "vtl.test.rejects", TArgumentForm::None, TAnswerPolicy::Answered,
                    RejectsItsArgument, TDispatch::Posted},
    TBridgeFunction{4, "vtl.test.silentSuccess", TArgumentForm::None, TAnswerPolicy::NeverAnswered,
                    Succeeds, TDispatch::Posted},
    TBridgeFunction{5, "vtl.test.silentThrow", TArgumentForm::None, TAnswerPolicy::NeverAnswered,
                    RejectsItsArgument, TDispatch::Posted},
};

TEST(DispatcherAnswers, EveryAnsweredCallGetsExactlyOneAnswerAndTheOthersNone) {
    RecordingHost host;
    Testing::TestStartup startup;
    TBrowserExternalModule module(startup.ContextOver(host), AnswerKinds);
    // The ids follow the table. All calls share one uuid, so the answers are told apart by their
    // order and result.
    for (int id = 1; id <= 5; ++id) {
        module.DispatchWebMessage(Testing::CallMessage(id, "u"), "file:///index.html");
    }
    EXPECT_THAT(
        host.answers,
        ElementsAre(R"({"uuid": "u", "success": true, "result": "done"})",
                    R"({"uuid": "u", "success": false, "result": "The call was not answered"})",
                    R"({"uuid": "u", "success": false, "result": "Missing thing"})"));
}

TEST(BridgeProtocol, EventScripts) {
    EXPECT_EQ(EventScript::CloseQuery(), "vtl.events.onCloseQuery();");
    // Menu ids are passed to the page as quoted text, so 7 arrives as "7" and -3 as "-3".
    EXPECT_EQ(EventScript::MainMenuItemClick(7), R"(vtl.events.onMainMenuItemClick("7");)");
    EXPECT_EQ(EventScript::TrayMenuItemClick(-3), R"(vtl.events.onTrayMenuItemClick("-3");)");
    EXPECT_EQ(EventScript::TrayIconClick(), "vtl.events.onTrayIconClick();");
    EXPECT_EQ(EventScript::NotificationClick("build done"),
              R"(vtl.events.onNotificationClick("build done");)");
    // Quotes and backslashes are escaped, so the text cannot end the script's string early.
    EXPECT_EQ(EventScript::NotificationClick("a\"b\\c"),
              R"(vtl.events.onNotificationClick("a\"b\\c");)");
}

} // namespace
} // namespace Vantrel::Bridge
