/*
 * Shows a small modal window with a masked entry and runs the main context until the prompt is
 * finished. The signal handlers and ShowPasswordPrompt share one PromptState: a key release can
 * accept the text and finish, while closing the window only finishes, which makes the result
 * false.
 */
#include "platform/PasswordPrompt.hpp"

#include "platform/WindowCaption.hpp"
#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/GtkStartup.hpp"
#include "platform/gtk/KeyImage.hpp"

#include <gtk/gtk.h>

namespace Vantrel::Platform {

namespace {

constexpr int ClientWidth = 308, ClientHeight = 71;
// The entry ends at 24 + 257 = 281 of 308 across and at 24 + 21 = 45 of 71 down, so it sits nearly
// centred.
constexpr int EditLeft = 24, EditTop = 24, EditWidth = 257, EditHeight = 21;

struct PromptState {
    const PasswordPromptOptions* options = nullptr;
    bool accepted = false;
    bool finished = false;
};

Gtk::GObjectPtr<GdkPixbuf> LoadKeyImage() {
    const auto bytes = Gtk::KeyImagePng();
    const Gtk::GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) {
        return {};
    }
    if (!gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), nullptr) ||
        !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
        return {};
    }
    // The loader owns this pixbuf and is released on return, so the result needs a reference of
    // its own.
    return Gtk::ShareObject(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

gboolean KeyReleased(GtkWidget* entry, GdkEventKey*, gpointer data) {
    auto* state = static_cast<PromptState*>(data);
    // The callback gets the whole text after each key release and decides whether it is accepted.
    // Once the prompt is finished, later releases still in the queue are ignored.
    if (!state->finished && state->options->onKeyUp &&
        state->options->onKeyUp(gtk_entry_get_text(GTK_ENTRY(entry)))) {
        state->accepted = true;
        state->finished = true;
    }
    // FALSE lets GTK go on with its own handling of the key.
    return FALSE;
}

gboolean CloseRequested(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<PromptState*>(data)->finished = true;
    // The window is destroyed by ShowPasswordPrompt once the loop has ended.
    return TRUE;
}

} // namespace

bool ShowPasswordPrompt(const PasswordPromptOptions& options) {
    if (!Gtk::EnsureGtkInitialized()) {
        return false;
    }
    PromptState state;
    state.options = &options;

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), FitCaption(options.caption).c_str());
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(GTK_WINDOW(window), ClientWidth, ClientHeight);

    GtkWidget* layout = gtk_fixed_new();
    gtk_widget_set_size_request(layout, ClientWidth, ClientHeight);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
    gtk_entry_set_invisible_char(GTK_ENTRY(entry), '*');
    gtk_widget_set_size_request(entry, EditWidth, EditHeight);
    // The key picture is only decoration: when it cannot be loaded, the prompt appears without it.
    if (const auto key = LoadKeyImage()) {
        gtk_entry_set_icon_from_pixbuf(GTK_ENTRY(entry), GTK_ENTRY_ICON_PRIMARY, key.get());
    }
    gtk_fixed_put(GTK_FIXED(layout), entry, EditLeft, EditTop);
    gtk_container_add(GTK_CONTAINER(window), layout);

    g_signal_connect(entry, "key-release-event", G_CALLBACK(KeyReleased), &state);
    g_signal_connect(window, "delete-event", G_CALLBACK(CloseRequested), &state);
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    gtk_widget_grab_focus(entry);

    // The handlers point at the state on this stack frame, so the window must be destroyed before
    // the function returns.
    Gtk::IterateMainContextUntil(state.finished);
    gtk_widget_destroy(window);
    // Handles the events still waiting, so that the window leaves the screen before the caller
    // goes on.
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    return state.accepted;
}

} // namespace Vantrel::Platform
