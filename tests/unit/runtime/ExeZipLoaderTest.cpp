/*
 * Covers the decisions taken at start that need no window: which browser arguments apply, whether
 * a second instance may go on, whether the password prompt is skipped and whether an app id can
 * serve as a folder name. Each is a function of its arguments, so the tests walk through tables of
 * input and expected answer.
 */
#include "runtime/ExeZipLoader.hpp"

#include "shared/FurtherInstanceProof.hpp"
#include "shared/Paths.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Runtime {
namespace {

TEST(BrowserArguments, BlankSettingsGiveTheDefaultsAnythingElseReplacesThem) {
    for (const char* blank : {"", " ", "   ", "\t "}) {
        EXPECT_EQ(BrowserArgumentsFor(blank), DefaultWebviewArguments) << '"' << blank << '"';
    }
    EXPECT_EQ(BrowserArgumentsFor("--lang=es"), "--lang=es");
    EXPECT_EQ(BrowserArgumentsFor("--disable-logging"), "--disable-logging");
    EXPECT_EQ(DefaultWebviewArguments,
              "--disable-logging --disable-features=RendererCodeIntegrity "
              "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required");
}

// With no other instance running, any arguments will do. Otherwise there must be exactly two, the
// first equal to the id including its case, so "COM.EXAMPLE.APP" is refused.
TEST(SingleInstanceRule, ASecondInstanceGoesOnOnlyToOpenAFurtherWindow) {
    const std::string id = "com.example.app";
    struct Case {
        bool otherRunning;
        std::vector<std::string> arguments;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{
             {false, {}, true},
             {false, {"anything"}, true},
             {true, {}, false},
             {true, {id}, false},
             {true, {id, "file:///app/page.html"}, true},
             {true, {"COM.EXAMPLE.APP", "file:///app/page.html"}, false},
             {true, {id, "file:///a.html", "extra"}, false},
             {true, {"other", "file:///a.html"}, false},
         }) {
        EXPECT_EQ(SingleInstanceAllowsStart(c.otherRunning, c.arguments, id), c.allowed)
            << c.otherRunning << " " << c.arguments.size();
    }
}

TEST(PasswordPrompt, SkippedOnlyByAFurtherInstanceWithAProofOfThePassword) {
    const std::string id = "com.example.app";
    const std::string url = "file:///index.html";
    // The proof is bound to the password, the id and the address. The refused rows below drop or
    // change one of these, or alter the number of arguments, while the rest still fits.
    const std::string proof = Shared::MakeFurtherInstanceProof("Se3cret", id, url);
    // An empty proof would make the row with "" below meaningless.
    ASSERT_FALSE(proof.empty());
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> proof;
        bool skips;
    };
    for (const Case& c : std::vector<Case>{
             {{id, url}, proof, true},
             // What a user can type: no proof, or one made for something else.
             {{id, url}, std::nullopt, false},
             {{id, url}, "", false},
             {{id}, std::nullopt, false},
             {{id}, proof, false},
             {{id, "file:///other.html"}, proof, false},
             {{id, url, "extra"}, proof, false},
             {{"com.example.other", url}, proof, false},
             {{}, proof, false},
             {{id, url}, Shared::MakeFurtherInstanceProof("se3cret", id, url), false},
         }) {
        EXPECT_EQ(StartSkipsPasswordPrompt(c.arguments, id, "Se3cret", c.proof), c.skips)
            << c.arguments.size() << " arguments, proof " << c.proof.value_or("(none)");
    }
}

TEST(AppID, MustNameOneFolderInsideTheUsersDataFolder) {
    // Dots are refused as a whole name, "." or "..", and not as a part of one, so "..app" is
    // usable. Separators and the drive form "C:" would lead out of the folder.
    for (const char* usable : {"com.example.app", "My App", "app-1_2", "..app", "a.b.c"}) {
        EXPECT_TRUE(Shared::Paths::IsUsableAppID(usable)) << usable;
    }
    for (const char* refused : {"", ".", "..", "../x", "a/b", "a\\b", "C:", "..\\..\\Windows"}) {
        EXPECT_FALSE(Shared::Paths::IsUsableAppID(refused)) << refused;
    }
}

} // namespace
} // namespace Vantrel::Runtime
