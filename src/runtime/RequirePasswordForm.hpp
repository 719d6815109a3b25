#pragma once

#include "platform/MessageDialog.hpp"
#include "shared/Win11Forms.hpp"

#include <string>

namespace Vantrel::Runtime {

// The application's password prompt: it closes by itself on the key release
// after which the typed text equals the password; closing it any other way
// is a refusal.
class TRequirePasswordForm : public Shared::TForm {
  public:
    TRequirePasswordForm() { FormCreate(); }

    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& value) { FPassword = value; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }

    // ModalResult::Ok when the password was typed, Cancel otherwise.
    Platform::ModalResult ShowModal();

    // On every key release: the whole text must equal the password exactly.
    void PasswordEditKeyUp(const std::string& text);
    Platform::ModalResult ModalResult() const { return FModalResult; }

  private:
    void FormCreate() { FPassword.clear(); }

    std::string FPassword;
    std::string FCaption = "[App Name]";
    Platform::ModalResult FModalResult = Platform::ModalResult::None;
};

} // namespace Vantrel::Runtime
