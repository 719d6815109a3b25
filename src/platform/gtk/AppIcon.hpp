#pragma once

#include <glib.h>

#include <span>

namespace Vantrel::Platform::Gtk {

// The application's icon file (ICO), compiled in.
std::span<const unsigned char> AppIconIco();

// The icon as a StatusNotifierItem pixmap list, a(iiay): several sizes, each
// in ARGB32 with its bytes in network order. A floating reference.
GVariant* AppIconPixmaps();

} // namespace Vantrel::Platform::Gtk
