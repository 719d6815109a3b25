#pragma once

#include <functional>
#include <string>

namespace Vantrel::Platform {

struct PasswordPromptOptions {
    std::string caption;
    // Called with the edit box's whole text after every key release; answering
    // true closes the prompt as accepted.
    std::function<bool(const std::string& text)> onKeyUp;
    // DWMWA_WINDOW_CORNER_PREFERENCE value for the prompt's window.
    int cornerPreference = 0;
};

// A small modal window, centred on the screen: a masked edit box with a key
// image and no buttons. Answers true when `onKeyUp` accepted the text, false
// when the window was closed in any other way.
bool ShowPasswordPrompt(const PasswordPromptOptions& options);

} // namespace Vantrel::Platform
