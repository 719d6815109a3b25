#pragma once

#include "platform/MessageDialog.hpp"
#include "platform/Target.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Runtime {

// Index 0 is the row's ISO 639 language name, 1 to 9 the texts.
using TLocalizedMessageRow = std::array<std::string_view, 10>;

struct TLocalizedMessageTable {
    TLocalizedMessageRow Default;
    // Searched in this order.
    std::array<TLocalizedMessageRow, 5> Languages;
};

// Indexes of the texts.
enum TLocalizedMessage : int {
    lmErrorTitle = 1,
    lmConfirmTitle = 2,
    lmAcceptButton = 3,
    lmCancelButton = 4,
    lmNotValidApplication = 5,
    lmRuntimeRequired = 6,
    lmRuntimeInstallQuestion = 7,
    lmCannotContinue = 8,
    lmRuntimeInstallFailed = 9,
};

// The texts of a build for that system: the Linux build names its browser
// and its kind of application for what they are there.
const TLocalizedMessageTable& LocalizedMessageTable(Platform::OperatingSystem system);

std::string GetUserLanguage();

// The text at the index in the user's language, else in English. Throws
// std::out_of_range "MessageIndex is out of range!" outside 0 to 9.
std::string GetLocalizedMessage(int MessageIndex);
// The same, for a given language name (matched exactly).
std::string
GetLocalizedMessage(int MessageIndex, std::string_view Language,
                    Platform::OperatingSystem System = Platform::CurrentOperatingSystem);

// Builds the dialog: the buttons of the set in the toolkit's fixed order
// (Yes before Cancel), the captions given in turn to the buttons, a button
// beyond the last caption keeping its own.
Platform::MessageDialogRequest
MakeLocalizedMessageDlg(const std::string& Msg, Platform::MessageDialogType DlgType,
                        const std::vector<Platform::MessageDialogButton>& Buttons,
                        const std::vector<std::string>& Captions, const std::string& Title);

Platform::ModalResult LocalizedMessageDlg(const std::string& Msg,
                                          Platform::MessageDialogType DlgType,
                                          const std::vector<Platform::MessageDialogButton>& Buttons,
                                          const std::vector<std::string>& Captions,
                                          const std::string& Title);

// The start-up error dialogs: message `MessageIndex`, title text 1 and one
// accepting button captioned with text 3.
void ShowLocalizedError(int MessageIndex);

} // namespace Vantrel::Runtime
