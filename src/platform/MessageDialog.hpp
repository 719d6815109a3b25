#pragma once

#include <string>
#include <vector>

namespace Vantrel::Platform {

enum class MessageDialogType { Error, Confirmation };

// The kinds of button a message dialog can carry. A dialog always lays them
// out in this order, whatever order they are asked for in.
enum class MessageDialogButton { Yes, Cancel };

enum class ModalResult { None, Ok, Yes, Cancel };

struct MessageDialogRequest {
    std::string text;
    MessageDialogType type = MessageDialogType::Error;
    // Kind and caption of each button, in the order shown.
    struct Button {
        MessageDialogButton kind;
        std::string caption;
    };
    std::vector<Button> buttons;
    std::string title;
};

// The caption the toolkit gives a button of that kind before we rename it.
std::string StandardButtonCaption(MessageDialogButton kind);

// Shows a modal dialog with the icon of its type and returns the kind of
// the button pressed. Closing the dialog counts as the cancelling button
// (ModalResult::Cancel); a dialog whose only button is Yes answers Yes
// however it is closed. On Linux the title and text also go to standard
// error; without a display that is all, and the answer is Cancel.
ModalResult ShowMessageDialog(const MessageDialogRequest& request);

} // namespace Vantrel::Platform
