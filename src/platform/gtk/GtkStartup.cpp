/*
 * Initializes GTK once, keeping the result for later calls, and blocks in the main context until a
 * flag is set.
 */
#include "platform/gtk/GtkStartup.hpp"

#include <gtk/gtk.h>

namespace Vantrel::Platform::Gtk {

bool EnsureGtkInitialized() {
    static const bool initialized = gtk_init_check(nullptr, nullptr) != FALSE;
    return initialized;
}

void IterateMainContextUntil(const bool& done) {
    while (!done) {
        g_main_context_iteration(nullptr, TRUE);
    }
}

} // namespace Vantrel::Platform::Gtk
