/*
 * Shows a modal error dialog and returns once it is dismissed, or prints to stderr when GTK cannot
 * start.
 */
#include "platform/ErrorMessageBox.hpp"

#include "platform/gtk/GtkStartup.hpp"

#include <gtk/gtk.h>

#include <cstdio>

namespace Vantrel::Platform {

void ShowErrorMessageBox(const std::string& title, const std::string& text) {
    if (!Gtk::EnsureGtkInitialized()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return;
    }
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Destroying only queues the work; running the pending events takes the window off the screen
    // even if no main loop follows.
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
}

} // namespace Vantrel::Platform
