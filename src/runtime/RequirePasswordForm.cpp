/*
 * Shows a modal password prompt whose key-release callback compares the text so far with the
 * stored password and reports when to close.
 */
#include "runtime/RequirePasswordForm.hpp"

#include "platform/PasswordPrompt.hpp"

namespace Vantrel::Runtime {

void TRequirePasswordForm::PasswordEditKeyUp(const std::string& text) {
    if (text == FPassword) {
        FModalResult = Platform::ModalResult::Ok;
    }
}

Platform::ModalResult TRequirePasswordForm::ShowModal() {
    // Reset first: an Ok left from an earlier showing would accept the next key release.
    FModalResult = Platform::ModalResult::None;
    Platform::PasswordPromptOptions options;
    options.caption = FCaption;
    options.cornerPreference = CornerPreference();
    options.onKeyUp = [this](const std::string& text) {
        PasswordEditKeyUp(text);
        return FModalResult == Platform::ModalResult::Ok;
    };
    if (!Platform::ShowPasswordPrompt(options)) {
        FModalResult = Platform::ModalResult::Cancel;
    }
    return FModalResult;
}

} // namespace Vantrel::Runtime
