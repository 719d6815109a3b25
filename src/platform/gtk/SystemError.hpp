#pragma once

#include "platform/SystemResult.hpp"

#include <glib.h>

namespace Vantrel::Platform::Gtk {

// The message GLib gave for a failure; a generic text when it gave none.
SystemError SystemErrorFrom(const GError* error);

} // namespace Vantrel::Platform::Gtk
