#include "platform/MessageDialog.hpp"

#include "platform/gtk/GtkStartup.hpp"

#include <gtk/gtk.h>

#include <iostream>

namespace Vantrel::Platform {

std::string StandardButtonCaption(MessageDialogButton kind) {
    return kind == MessageDialogButton::Yes ? "_Yes" : "_Cancel";
}

ModalResult ShowMessageDialog(const MessageDialogRequest& request) {
    // Also on standard error, where a program started from a terminal or a
    // service manager leaves its messages.
    std::cerr << request.title << ": " << request.text << std::endl;
    if (!Gtk::EnsureGtkInitialized()) {
        return ModalResult::Cancel;
    }
    GtkWidget* dialog = gtk_message_dialog_new(
        nullptr, GTK_DIALOG_MODAL,
        request.type == MessageDialogType::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_QUESTION,
        GTK_BUTTONS_NONE, "%s", request.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    bool hasCancel = false;
    for (const auto& button : request.buttons) {
        const bool isCancel = button.kind == MessageDialogButton::Cancel;
        hasCancel = hasCancel || isCancel;
        gtk_dialog_add_button(GTK_DIALOG(dialog), button.caption.c_str(),
                              isCancel ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_YES);
    }
    if (!request.buttons.empty()) {
        // Enter accepts, as the first button has the focus on Windows.
        gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                        request.buttons.front().kind == MessageDialogButton::Cancel
                                            ? GTK_RESPONSE_CANCEL
                                            : GTK_RESPONSE_YES);
    }
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Let the window go from the screen before the process goes on.
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    switch (response) {
    case GTK_RESPONSE_YES:
        return ModalResult::Yes;
    case GTK_RESPONSE_CANCEL:
        return ModalResult::Cancel;
    default:
        // Closed through the window manager or Escape: with no cancelling
        // button the only button counts, as it does on Windows.
        return hasCancel || request.buttons.empty() ? ModalResult::Cancel : ModalResult::Yes;
    }
}

} // namespace Vantrel::Platform
