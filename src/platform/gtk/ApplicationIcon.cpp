/*
 * Takes the given icon, if any, then makes the current one the default for windows without their
 * own.
 */
#include "platform/ApplicationIcon.hpp"

#include "platform/gtk/AppIcon.hpp"

#include <gtk/gtk.h>

namespace Vantrel::Platform {

void UseApplicationIcon(std::string_view iconFile) {
    if (!iconFile.empty()) {
        Gtk::UseAppIconFile(iconFile);
    }
    if (GdkPixbuf* icon = Gtk::AppIconPixbuf()) {
        gtk_window_set_default_icon(icon);
    }
}

} // namespace Vantrel::Platform
