/*
 * Asks GTK for the dark or light variant of the theme; does nothing when GTK cannot start or has
 * no default settings.
 */
#include "platform/Appearance.hpp"

#include "platform/gtk/GtkStartup.hpp"

#include <gtk/gtk.h>

namespace Vantrel::Platform {

void SetPreferDarkAppearance(bool dark) {
    if (!Gtk::EnsureGtkInitialized()) {
        return;
    }
    if (GtkSettings* settings = gtk_settings_get_default()) {
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
    }
}

} // namespace Vantrel::Platform
