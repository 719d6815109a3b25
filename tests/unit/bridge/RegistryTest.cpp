/*
 * Plays tables of bridge calls against the registry that `OpenTestRegistry` gives, and compares
 * each answer with the one written beside the call. The fixture puts that registry into the module
 * and empties the key named after the running test; `Play` then sends the rows one after another.
 * Rows depend on their order, since a read or a delete sees what the earlier rows left behind. The
 * last test swaps in registries that are missing or refuse every call, to check how errors reach
 * the page.
 */
#include "bridge/Registry.hpp"

#include "BridgeTestHost.hpp"
#include "TestRegistry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Vantrel::Bridge {
namespace {

using namespace Testing;
using nlohmann::json;

// These numbers choose the function that `Call` reaches in the module. Inside `RefusingRegistry`
// the methods `ReadValue` and `DeleteValue` hide the constants of the same name, so the ids are
// used only outside that class.
constexpr int WriteValue = 13001, ReadValue = 13002, ValueExist = 13003, DeleteValue = 13004,
              KeyExist = 13005, DeleteKey = 13006;

// One row of a test: the function, its arguments, and the whole answer expected, both success flag
// and result.
struct TRegistryCall {
    int Id;
    json Data;
    Answer Expected;
};

class RegistryFunctions : public ::testing::Test {
  protected:
    // The members are already built when this body runs, so the module exists and only its
    // registry is replaced. Deleting the key clears what an earlier run may have left; the answer
    // is ignored because a key that was not there serves as well as a deleted one.
    RegistryFunctions() {
        module.Context.Services.Registry = OpenTestRegistry();
        Call(module, host, DeleteKey, {{"key", Root}});
    }
    // `EXPECT_EQ` lets the remaining rows run after a mismatch, so one wrong write can make later
    // rows fail too; look at the first failure. The id and the dumped arguments tell which row it
    // was.
    void Play(const std::vector<TRegistryCall>& calls) {
        for (const TRegistryCall& call : calls) {
            EXPECT_EQ(Call(module, host, call.Id, call.Data), call.Expected)
                << call.Id << " " << call.Data.dump();
        }
    }
    // A key of each test's own: ctest runs the tests at once, on one registry.
    const std::string Root = std::string("Software\\Vantrel Tests\\") +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    RecordingHost host;
    Testing::TestStartup startup;
    // Declared last because its context is made from `host` and `startup`, which must be built
    // before it and destroyed after it.
    TBrowserExternalModule module{startup.ContextOver(host)};
};

// An absent, empty or null key all count as missing. The key is checked before the name:
// `ReadValue` without arguments lacks both and is answered with the key's message.
TEST_F(RegistryFunctions, MissingKeyThenMissingNameAreRejected) {
    const Answer noKey = Failure("Missing registry key.");
    const Answer noName = Failure("Missing value name.");
    Play({
        {KeyExist, json::object(), noKey},
        {KeyExist, {{"key", ""}}, noKey},
        {DeleteKey, {{"key", nullptr}}, noKey},
        {WriteValue, {{"name", "n"}, {"value", "v"}}, noKey},
        {ReadValue, json::object(), noKey},
        {ValueExist, {{"key", Root}}, noName},
        {DeleteValue, {{"key", Root}, {"name", ""}}, noName},
        {WriteValue, {{"key", Root}, {"value", "v"}}, noName},
        // Nothing was written by the rejected calls.
        {KeyExist, {{"key", Root}}, Success(false)},
    });
}

// A write makes the levels above its key as well: after writing to `One\Two\Three`, the middle
// level `One\Two` exists. The "Cut" row passes the length 5 explicitly, because a plain literal
// would end at the NUL and the bytes "cd" would never be sent.
TEST_F(RegistryFunctions, WriteCreatesEveryLevelAndReadsBack) {
    const std::string deep = Root + "\\One\\Two\\Three";
    Play({
        {KeyExist, {{"key", Root + "\\One"}}, Success(false)},
        {WriteValue, {{"key", deep}, {"name", "Greeting"}, {"value", "hello"}}, Success(true)},
        {ReadValue, {{"key", deep}, {"name", "Greeting"}}, Success("hello")},
        {KeyExist, {{"key", Root + "\\One\\Two"}}, Success(true)},
        // A leading backslash means the same key.
        {ReadValue, {{"key", "\\" + deep}, {"name", "Greeting"}}, Success("hello")},
        // Text beyond ASCII, quotes and backslashes arrive as written.
        {WriteValue,
         {{"key", deep}, {"name", "Text"}, {"value", "gr\u00fc\u00dfe \u20ac \"q\" \\"}},
         Success(true)},
        {ReadValue, {{"key", deep}, {"name", "Text"}}, Success("gr\u00fc\u00dfe \u20ac \"q\" \\")},
        // A number given as the value is stored as its text.
        {WriteValue, {{"key", deep}, {"name", "Number"}, {"value", 42}}, Success(true)},
        {ReadValue, {{"key", deep}, {"name", "Number"}}, Success("42")},
        // Read back up to the first NUL.
        {WriteValue,
         {{"key", deep}, {"name", "Cut"}, {"value", std::string("ab\0cd", 5)}},
         Success(true)},
        {ReadValue, {{"key", deep}, {"name", "Cut"}}, Success("ab")},
    });
}

// Reading something absent succeeds with an empty text, just as reading an empty value does, so
// only `ValueExist` tells "Empty" from "Missing". A write without a value stores an empty text.
TEST_F(RegistryFunctions, EmptyAndMissingValuesReadAsEmpty) {
    Play({
        {WriteValue, {{"key", Root}, {"name", "Empty"}}, Success(true)},
        {ValueExist, {{"key", Root}, {"name", "Empty"}}, Success(true)},
        {ReadValue, {{"key", Root}, {"name", "Empty"}}, Success("")},
        {ReadValue, {{"key", Root}, {"name", "Missing"}}, Success("")},
        {ValueExist, {{"key", Root}, {"name", "Missing"}}, Success(false)},
        {ReadValue, {{"key", Root + "\\Nowhere"}, {"name", "Empty"}}, Success("")},
        {ValueExist, {{"key", Root + "\\Nowhere"}, {"name", "Empty"}}, Success(false)},
        {DeleteValue, {{"key", Root + "\\Nowhere"}, {"name", "Empty"}}, Success(false)},
        // Reading and testing create nothing.
        {KeyExist, {{"key", Root + "\\Nowhere"}}, Success(false)},
    });
}

// The second write replaces the first although both key and name are spelled differently, so
// "second" is read back and a single delete leaves nothing.
TEST_F(RegistryFunctions, NamesDifferingOnlyInCaseAreOne) {
    Play({
        {WriteValue,
         {{"key", Root + "\\Case"}, {"name", "Mixed"}, {"value", "first"}},
         Success(true)},
        {WriteValue,
         {{"key", Root + "\\CASE"}, {"name", "MIXED"}, {"value", "second"}},
         Success(true)},
        {ReadValue, {{"key", Root + "\\case"}, {"name", "mixed"}}, Success("second")},
        {DeleteValue, {{"key", Root + "\\cAsE"}, {"name", "mIxEd"}}, Success(true)},
        {ValueExist, {{"key", Root + "\\Case"}, {"name", "Mixed"}}, Success(false)},
    });
}

TEST_F(RegistryFunctions, ValuesOfOtherTypes) {
    // Planted after the fixture has emptied the key. `WriteValue` cannot produce the number, since
    // it would store 7 as the text "7".
    PlantExpandableString(Root, "Expandable", "%TEMP%\\x");
    PlantNumber(Root, "Count", 7);
    // The expandable text comes back with `%TEMP%` unexpanded. A number counts as existing and can
    // be deleted, but reading it fails; the second delete answers false because the value is gone.
    Play({
        {ReadValue, {{"key", Root}, {"name", "Expandable"}}, Success("%TEMP%\\x")},
        {ValueExist, {{"key", Root}, {"name", "Count"}}, Success(true)},
        // The original left this call unanswered; the page now hears why.
        {ReadValue, {{"key", Root}, {"name", "Count"}}, Failure("Invalid data type for 'Count'")},
        {DeleteValue, {{"key", Root}, {"name", "Count"}}, Success(true)},
        {DeleteValue, {{"key", Root}, {"name", "Count"}}, Success(false)},
    });
}

// Deleting `tree` takes `Tree\A\B` and `Tree\C` along, whatever the letter case, and leaves the
// sibling `Kept`. Repeating the delete is a success that answers false, not a failure. A lone
// backslash is not an empty key, so it passes the check for a missing one and is answered false.
TEST_F(RegistryFunctions, DeleteKeyRemovesTheWholeTreeOnce) {
    Play({
        {WriteValue,
         {{"key", Root + "\\Tree\\A\\B"}, {"name", "v"}, {"value", "1"}},
         Success(true)},
        {WriteValue, {{"key", Root + "\\Tree\\C"}, {"name", "v"}, {"value", "2"}}, Success(true)},
        {WriteValue, {{"key", Root + "\\Tree"}, {"name", "v"}, {"value", "3"}}, Success(true)},
        {WriteValue, {{"key", Root + "\\Kept"}, {"name", "v"}, {"value", "4"}}, Success(true)},
        {DeleteKey, {{"key", Root + "\\tree"}}, Success(true)},
        {KeyExist, {{"key", Root + "\\Tree\\A\\B"}}, Success(false)},
        {KeyExist, {{"key", Root + "\\Tree"}}, Success(false)},
        {DeleteKey, {{"key", Root + "\\Tree"}}, Success(false)},
        {ReadValue, {{"key", Root + "\\Kept"}, {"name", "v"}}, Success("4")},
        // The hive's root is never deleted, whatever a page asks.
        {DeleteKey, {{"key", "\\"}}, Success(false)},
        {KeyExist, {{"key", Root + "\\Kept"}}, Success(true)},
    });
}

// What the real registries cannot be made to do on demand: refuse.
class RefusingRegistry : public Platform::Registry {
  public:
    Platform::Result<bool> KeyExists(std::string_view) override { return Refused(); }
    Platform::Result<bool> WriteString(std::string_view, std::string_view,
                                       std::string_view) override {
        return Refused();
    }
    Platform::Result<std::optional<Platform::RegistryValue>> ReadValue(std::string_view,
                                                                       std::string_view) override {
        // Made here and not by `Refused`, because that gives a `Result<bool>` while this method's
        // result holds an optional value.
        return Platform::SystemError{"Access is denied."};
    }
    Platform::Result<bool> ValueExists(std::string_view, std::string_view) override {
        return Refused();
    }
    Platform::Result<bool> DeleteValue(std::string_view, std::string_view) override {
        return Refused();
    }
    Platform::Result<bool> DeleteKey(std::string_view) override { return Refused(); }

  private:
    static Platform::Result<bool> Refused() { return Platform::SystemError{"Access is denied."}; }
};

TEST(RegistryRefusals, AreAnsweredWithTheSystemsMessage) {
    RecordingHost host;
    Testing::TestStartup startup;
    TBrowserExternalModule module{startup.ContextOver(host)};
    // Holds both key and name so that every function gets past its argument checks; otherwise the
    // answer would be about a missing argument and the registry would not be reached.
    const json value{{"key", "K"}, {"name", "n"}};
    for (int id : {WriteValue, ReadValue, ValueExist, DeleteValue, KeyExist, DeleteKey}) {
        // Set anew in each round, because the round before left the refusing registry in place.
        // The module takes the registry from its context at each call, so a swap works without
        // building the module again.
        module.Context.Services.Registry = UnavailableServices().Registry;
        EXPECT_EQ(Call(module, host, id, value), Failure("The registry is not available")) << id;
        // The refusal reaches the page with its final full stop, unlike the messages about ending
        // a session.
        module.Context.Services.Registry = std::make_unique<RefusingRegistry>();
        EXPECT_EQ(Call(module, host, id, value), Failure("Access is denied.")) << id;
    }
}

} // namespace
} // namespace Vantrel::Bridge
