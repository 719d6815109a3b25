#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <span>
#include <string_view>

namespace Vantrel::Platform::Gtk {

// The application's icon file (ICO), compiled in.
std::span<const unsigned char> AppIconIco();

// The icon as a StatusNotifierItem pixmap list, a(iiay): several sizes, each
// in ARGB32 with its bytes in network order. A floating reference.
GVariant* AppIconPixmaps();

// The icon decoded at 48 pixels square; owned here, null when undecodable.
GdkPixbuf* AppIconPixbuf();

// Replaces the compiled-in icon by the application's own (an icon file's
// bytes) for AppIconPixbuf and AppIconPixmaps; undecodable bytes are ignored.
void UseAppIconFile(std::string_view iconFile);

} // namespace Vantrel::Platform::Gtk
