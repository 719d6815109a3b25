#pragma once

#include <string>

namespace Vantrel::Platform {

// A plain modal error message with an OK button: a message box with the
// error icon owned by the active window on Windows; a GTK message dialog on
// Linux, or the text on standard error when no display can be opened.
void ShowErrorMessageBox(const std::string& title, const std::string& text);

} // namespace Vantrel::Platform
