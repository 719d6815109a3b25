/*
 * Checks the calls that show file dialogs, 20001 to open, 20002 to save and 20003 to pick a
 * folder, without showing any. The fixture puts ScriptedDialogs into the module's services; a test
 * queues choices, makes calls, then checks both the answers and the options the dialogs were
 * given. The parsing of the file type text is tested on its own first.
 */
#include "bridge/Dialogs.hpp"

#include "HandlerTesting.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/Target.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

namespace Vantrel::Bridge {
namespace {

using Testing::Answer;

TEST(ParseFileTypes, SplitsEntriesAndKeepsOnlyNameMaskPairs) {
    // Entries are split at semicolons and kept only with exactly two parts. "Images|*.png|*.jpg"
    // has three and "Text files" one, so both go, while "|" has two empty parts and stays. A
    // semicolon at the end adds no entry.
    const struct {
        std::string text;
        std::vector<std::pair<std::string, std::string>> types;
    } cases[] = {
        {"", {}},
        {"Text files|*.txt;All files|*.*", {{"Text files", "*.txt"}, {"All files", "*.*"}}},
        {"Images|*.png|*.jpg;Text|*.txt", {{"Text", "*.txt"}}},
        {"Text files", {}},
        {"Text|*.txt;", {{"Text", "*.txt"}}},
        {"|;A|", {{"", ""}, {"A", ""}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> types;
        for (const Platform::FileType& type : ParseFileTypes(c.text)) {
            types.emplace_back(type.Name, type.Mask);
        }
        EXPECT_EQ(types, c.types) << c.text;
    }
}

// Answers each dialog with the next scripted choice and records what it
// was asked to show.
class ScriptedDialogs : public Platform::FileDialogs {
  public:
    struct Shown {
        std::string kind;
        Platform::FileDialogOptions options;
        // Set only by SaveFile; the other kinds leave it false.
        bool overwritePrompt = false;
    };
    Platform::DialogChoice OpenFile(Platform::NativeWindowHandle,
                                    const Platform::FileDialogOptions& options) override {
        shown.push_back({"open", options});
        return Next();
    }
    Platform::DialogChoice SaveFile(Platform::NativeWindowHandle,
                                    const Platform::FileDialogOptions& options,
                                    bool overwritePrompt) override {
        shown.push_back({"save", options, overwritePrompt});
        return Next();
    }
    Platform::DialogChoice SelectFolder(Platform::NativeWindowHandle,
                                        const std::string& title) override {
        Platform::FileDialogOptions options;
        options.Title = title;
        shown.push_back({"folder", options});
        return Next();
    }
    // Takes one choice from the queue for each dialog, so a test must queue at least as many
    // choices as it shows dialogs: front() needs an element.
    Platform::DialogChoice Next() {
        std::optional<std::string> choice = choices.front();
        choices.pop_front();
        if (choice == "fail") {
            return Platform::SystemError{"No \"display\" here"};
        }
        return choice;
    }
    // A text is the chosen path, nullopt is a cancelled dialog, and "fail" is turned into a system
    // error.
    std::deque<std::optional<std::string>> choices;
    std::vector<Shown> shown;
};

class Dialogs : public Testing::HandlerTest {
  protected:
    Dialogs() {
        auto owned = std::make_unique<ScriptedDialogs>();
        // The services take ownership, so this plain pointer is kept to script the dialogs and is
        // good only while the services still hold them.
        dialogs = owned.get();
        module.Context.Services.FileDialogs = std::move(owned);
    }
    ScriptedDialogs* dialogs;
};

TEST_F(Dialogs, OpenFileShowsTheTitleAndTypesAndAnswersThePath) {
    dialogs->choices = {"C:\\Data\\a \"b\".txt", std::nullopt};
    const Answer chosen = Call(
        20001,
        {{"fileName", "a.txt"}, {"title", "Pick"}, {"fileTypes", "Text|*.txt;Odd|a|b;All|*.*"}});
    EXPECT_TRUE(chosen.Success);
    EXPECT_EQ(chosen.Result, "C:\\Data\\a \"b\".txt");
    // Cancelling is not a failure: the call succeeds with an empty path.
    const Answer cancelled = Call(20001);
    EXPECT_TRUE(cancelled.Success);
    EXPECT_EQ(cancelled.Result, "");

    ASSERT_EQ(dialogs->shown.size(), 2u);
    const auto& first = dialogs->shown[0].options;
    EXPECT_EQ(first.Title, "Pick");
    EXPECT_EQ(first.FileName, "a.txt");
    // "Odd|a|b" has three parts and is dropped, so "All" moves up to index 1.
    ASSERT_EQ(first.FileTypes.size(), 2u);
    EXPECT_EQ(first.FileTypes[1].Name, "All");
    EXPECT_EQ(first.FileTypes[1].Mask, "*.*");
    // What a call does not give is set afresh, not kept from the last one.
    const auto& second = dialogs->shown[1].options;
    EXPECT_EQ(second.Title, "Open file");
    EXPECT_EQ(second.FileName, "");
    EXPECT_TRUE(second.FileTypes.empty());
}

TEST_F(Dialogs, SaveFileAsksForTheOverwritePromptOnlyWhenTold) {
    dialogs->choices = {"/tmp/a", "/tmp/b", "/tmp/c", "/tmp/d"};
    EXPECT_EQ(Call(20002).Result, "/tmp/a");
    // The title is given as a number and reaches the dialog as the text "5".
    Call(20002, {{"overwritePrompt", true}, {"title", 5}});
    Call(20002, {{"overwritePrompt", "TRUE"}});
    Call(20002, {{"overwritePrompt", 0}});
    ASSERT_EQ(dialogs->shown.size(), 4u);
    EXPECT_EQ(dialogs->shown[0].options.Title, "Save file");
    EXPECT_FALSE(dialogs->shown[0].overwritePrompt);
    EXPECT_EQ(dialogs->shown[1].options.Title, "5");
    EXPECT_TRUE(dialogs->shown[1].overwritePrompt);
    EXPECT_TRUE(dialogs->shown[2].overwritePrompt);
    EXPECT_FALSE(dialogs->shown[3].overwritePrompt);

    // The argument is refused before a dialog is shown, so no fifth choice is needed and the count
    // of shown dialogs stays at four.
    const Answer notBoolean = Call(20002, {{"overwritePrompt", "yes"}});
    EXPECT_FALSE(notBoolean.Success);
    EXPECT_EQ(notBoolean.Result, "Argument 'overwritePrompt' is not a boolean");
    EXPECT_EQ(dialogs->shown.size(), 4u);
}

TEST_F(Dialogs, SelFolderEndsTheFolderWithADelimiter) {
    const std::string root = Platform::IsWindows ? "C:\\" : "/";
    const std::string data = Platform::IsWindows ? "C:\\Data" : "/data";
    // The three choices cover a folder that needs the delimiter, a root that already ends with one
    // and must not get a second, and a cancelled dialog, whose empty answer must stay empty.
    dialogs->choices = {data, root, std::nullopt};
    EXPECT_EQ(Call(20003).Result, data + (Platform::IsWindows ? "\\" : "/"));
    EXPECT_EQ(Call(20003, {{"title", "Where?"}}).Result, root);
    const Answer cancelled = Call(20003);
    EXPECT_TRUE(cancelled.Success);
    EXPECT_EQ(cancelled.Result, "");
    EXPECT_EQ(dialogs->shown[0].options.Title, "Save file");
    EXPECT_EQ(dialogs->shown[1].options.Title, "Where?");
}

TEST_F(Dialogs, ADialogThatCannotBeShownIsAFailure) {
    // The system error's text becomes the result of the failed call, with its quotes intact.
    dialogs->choices = {"fail"};
    const Answer answer = Call(20003);
    EXPECT_FALSE(answer.Success);
    EXPECT_EQ(answer.Result, "No \"display\" here");
}

TEST_F(Dialogs, WithoutDialogsTheCallFails) {
    // Assigning here destroys the scripted dialogs, so the fixture's `dialogs` pointer must not be
    // used after this line.
    module.Context.Services.FileDialogs = UnavailableServices().FileDialogs;
    const Answer answer = Call(20001);
    EXPECT_FALSE(answer.Success);
    EXPECT_EQ(answer.Result, "Not available here: file dialogs");
}

} // namespace
} // namespace Vantrel::Bridge
