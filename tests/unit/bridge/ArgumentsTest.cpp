/*
 * Pins down how values in a call's JSON data turn into text and booleans, and which ones are
 * refused. The tests look names up in one shared constant object, and the throwing getters are set
 * against the TryGet form, which reports by its return value instead.
 */
#include "bridge/BridgeArguments.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Bridge {
namespace {

// Keys are not values: "yes" is the JSON true, while "word" holds the text "yes". The name
// "absent" is left out on purpose, to stand for a missing argument.
const nlohmann::json Data = nlohmann::json::parse(R"({
    "text": "hello", "empty": "", "null": null, "int": 100, "real": 1.5, "negative": -7,
    "yes": true, "no": false, "object": {"a": 1}, "array": [1],
    "TRUE": "TRUE", "False": "False", "zero": "0", "two": "2", "word": "yes", "numberZero": 0
})");

TEST(Arguments, StringsNumbersAndBooleansReadAsText) {
    struct Case {
        const char* name;
        const char* expected;
    };
    for (const Case& c : {Case{"text", "hello"}, Case{"empty", ""}, Case{"null", "default"},
                          Case{"absent", "default"}, Case{"int", "100"}, Case{"real", "1.5"},
                          Case{"negative", "-7"}, Case{"yes", "true"}, Case{"no", "false"}}) {
        EXPECT_EQ(GetArgString(Data, c.name, "default"), c.expected) << c.name;
    }
    EXPECT_THROW(GetArgString(Data, "object", ""), EArgumentError);
    EXPECT_THROW(GetArgString(Data, "array", ""), EArgumentError);
}

TEST(Arguments, Booleans) {
    struct Case {
        const char* name;
        bool defaultValue;
        bool expected;
    };
    // Wherever the value must come from the data, the default is its opposite, so falling back to
    // the default would fail.
    for (const Case& c :
         {Case{"absent", true, true}, Case{"null", false, false}, Case{"yes", false, true},
          Case{"no", true, false}, Case{"TRUE", false, true}, Case{"False", true, false},
          Case{"zero", true, false}, Case{"two", false, true}, Case{"int", false, true},
          Case{"numberZero", true, false}}) {
        EXPECT_EQ(GetArgBoolean(Data, c.name, c.defaultValue), c.expected) << c.name;
    }
    for (const char* bad : {"word", "object", "array", "empty"}) {
        EXPECT_THROW(GetArgBoolean(Data, bad, false), EArgumentError) << bad;
    }
}

// A null counts as given and reads as empty text, while a missing or unusable value gives false.
// The "stale" text shows that failures clear the output too.
TEST(Arguments, TryGetNeverRaises) {
    std::string value = "stale";
    EXPECT_TRUE(TryGetArgString(Data, "int", value));
    EXPECT_EQ(value, "100");
    EXPECT_TRUE(TryGetArgString(Data, "null", value));
    EXPECT_EQ(value, "");
    value = "stale";
    EXPECT_FALSE(TryGetArgString(Data, "absent", value));
    EXPECT_EQ(value, "");
    value = "stale";
    EXPECT_FALSE(TryGetArgString(Data, "object", value));
    EXPECT_EQ(value, "");
}

} // namespace
} // namespace Vantrel::Bridge
