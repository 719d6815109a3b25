/*
 * Verifies the table of translated texts and the dialog requests built from it. Lookups are
 * checked row by row, including the fallback to English and the exception for a bad index. The
 * Linux table is derived again from the Windows one and compared, so a change to a text in one
 * table must be made in the other as well. The dialog tests look at the request alone and open no
 * dialog.
 */
#include "runtime/LocalizedMessages.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vantrel::Runtime {
namespace {

using Platform::MessageDialogButton;
using Platform::OperatingSystem;

// Index 0 of a row holds the language's own name, which lets a case show the row that was chosen:
// "pt" at index 0 gives "en", the fallback.
struct LookupCase {
    const char* language;
    int index;
    const char* expected;
};

// GoogleTest finds this function by the argument's type and uses it to describe the parameter, in
// place of a dump of its bytes.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << '"' << c.language << "\" " << c.index;
}

class MessageLookup : public testing::TestWithParam<LookupCase> {};

// The language must match a row's name exactly. "ES" and "es_ES" therefore get the English
// "Cancel" and not the Spanish text; a caller has to pass the bare lower-case name.
TEST_P(MessageLookup, ChoosesTheRowOfTheLanguageElseEnglish) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(GetLocalizedMessage(c.index, c.language, OperatingSystem::Windows), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageLookup,
    testing::Values(LookupCase{"en", 1, "Error"},
                    LookupCase{"en", 5, "This is not a valid Windows application."},
                    LookupCase{"es", 5, "Esta no es una aplicación de Windows válida."},
                    LookupCase{"es", 2, "Confirmar"}, LookupCase{"it", 3, "Accettare"},
                    LookupCase{"de", 4, "Stornieren"}, LookupCase{"fr", 3, "J'accepte"},
                    LookupCase{"zh", 1, "错误"},
                    LookupCase{"zh", 7,
                               "运行此应用程序需要Microsoft WebView2运行时。 您要立即安装吗？"},
                    // Languages without a row, and names that only resemble one.
                    LookupCase{"pt", 5, "This is not a valid Windows application."},
                    LookupCase{"ES", 4, "Cancel"}, LookupCase{"es_ES", 4, "Cancel"},
                    LookupCase{"", 8, "This application cannot continue and will be closed now."},
                    LookupCase{"de", 0, "de"}, LookupCase{"pt", 0, "en"}));

TEST(LocalizedMessages, RejectsIndexesOutsideTheTable) {
    for (const int index : {-1, 10, 1000}) {
        // Caught by hand and not with EXPECT_THROW, because the message is checked too. The values
        // -1 and 10 lie just outside the two ends of the table.
        try {
            GetLocalizedMessage(index, "en");
            ADD_FAILURE() << index;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "MessageIndex is out of range!");
        }
    }
    // The index is checked in the same way when the language is left to its default.
    EXPECT_THROW(GetLocalizedMessage(10), std::out_of_range);
}

// The search resumes behind the inserted text, so a replacement that contains the searched words
// is not replaced again. The searched text must not be empty, or the loop would never end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The Linux texts are the Windows texts with the browser and the kind of
// application named for what they are there; nothing else may differ.
TEST(LocalizedMessages, LinuxTextsNameTheBrowserAndTheApplicationForLinux) {
    const auto& windows = LocalizedMessageTable(OperatingSystem::Windows);
    const auto& linux = LocalizedMessageTable(OperatingSystem::Linux);
    // Turns a Windows text into the expected Linux one. A new translation that names Windows in
    // another phrase needs its own pair here, else the check for leftover "Windows" fails.
    const auto linuxText = [](std::string_view text) {
        std::string result(text);
        for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Microsoft WebView2", "WebKitGTK"},
                 {"application de Windows", "application"},
                 {"applicazione Windows", "applicazione"},
                 {"aplicación de Windows", "aplicación"},
                 {"application Windows", "application"},
                 {"Windows-Anwendung", "Anwendung"},
                 {"Windows application", "application"},
                 {"Windows应用程序", "应用程序"}}) {
            result = ReplaceAll(result, from, to);
        }
        return result;
    };
    // The English default row is kept apart from the language list, so it is paired first by hand.
    std::vector<std::pair<const TLocalizedMessageRow*, const TLocalizedMessageRow*>> rows{
        {&windows.Default, &linux.Default}};
    // Rows are paired by position, which requires the Linux table to list the same languages in
    // the same order. Index 0 is compared as well, so two rows of different languages would show
    // up as a mismatch.
    for (std::size_t i = 0; i < windows.Languages.size(); ++i) {
        rows.emplace_back(&windows.Languages[i], &linux.Languages[i]);
    }
    for (const auto& [windowsRow, linuxRow] : rows) {
        for (std::size_t index = 0; index < windowsRow->size(); ++index) {
            EXPECT_EQ((*linuxRow)[index], linuxText((*windowsRow)[index]))
                << (*windowsRow)[0] << " " << index;
            EXPECT_EQ((*linuxRow)[index].find("Windows"), std::string_view::npos);
        }
    }
    // One text written out in full, so that the comparison does not rest on the replacements
    // alone.
    EXPECT_EQ(GetLocalizedMessage(6, "fr", OperatingSystem::Linux),
              "Le runtime WebKitGTK est requis pour exécuter cette application. Cette application "
              "ne peut pas continuer et sera fermée maintenant.");
}

TEST(LocalizedMessages, SearchesTheLanguagesInTableOrder) {
    const auto& table = LocalizedMessageTable(OperatingSystem::Windows);
    std::vector<std::string_view> names;
    for (const auto& row : table.Languages) {
        names.push_back(row[0]);
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"es", "it", "de", "fr", "zh"}));
    EXPECT_EQ(table.Default[0], "en");
}

// The buttons are passed as Cancel, Yes but come back as Yes, Cancel. Captions follow that fixed
// order and not the order of the argument: "Aceptar" goes to Yes, "Cancelar" to Cancel.
TEST(LocalizedMessageDlg, GivesTheCaptionsToTheButtonsInTheirFixedOrder) {
    const auto request =
        MakeLocalizedMessageDlg("Install?", Platform::MessageDialogType::Confirmation,
                                {MessageDialogButton::Cancel, MessageDialogButton::Yes},
                                {"Aceptar", "Cancelar"}, "Confirmar");
    EXPECT_EQ(request.text, "Install?");
    EXPECT_EQ(request.title, "Confirmar");
    EXPECT_EQ(request.type, Platform::MessageDialogType::Confirmation);
    ASSERT_EQ(request.buttons.size(), 2u);
    EXPECT_EQ(request.buttons[0].kind, MessageDialogButton::Yes);
    EXPECT_EQ(request.buttons[0].caption, "Aceptar");
    EXPECT_EQ(request.buttons[1].kind, MessageDialogButton::Cancel);
    EXPECT_EQ(request.buttons[1].caption, "Cancelar");
}

TEST(LocalizedMessageDlg, AButtonBeyondTheLastCaptionKeepsItsOwn) {
    // One caption for two buttons: Yes takes "Accept", and Cancel falls back to its standard
    // caption.
    const auto request = MakeLocalizedMessageDlg(
        "x", Platform::MessageDialogType::Error,
        {MessageDialogButton::Yes, MessageDialogButton::Cancel}, {"Accept"}, "Error");
    ASSERT_EQ(request.buttons.size(), 2u);
    EXPECT_EQ(request.buttons[0].caption, "Accept");
    EXPECT_EQ(request.buttons[1].caption,
              Platform::StandardButtonCaption(MessageDialogButton::Cancel));

    // The opposite case, two captions for one button: the surplus caption is dropped and adds no
    // button.
    const auto extra =
        MakeLocalizedMessageDlg("x", Platform::MessageDialogType::Error, {MessageDialogButton::Yes},
                                {"Accept", "Unused"}, "");
    ASSERT_EQ(extra.buttons.size(), 1u);
    EXPECT_EQ(extra.buttons[0].caption, "Accept");
}

} // namespace
} // namespace Vantrel::Runtime
