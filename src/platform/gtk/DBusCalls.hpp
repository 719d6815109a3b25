#pragma once

#include "platform/SystemResult.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <gio/gio.h>

namespace Vantrel::Platform::Gtk {

using BusConnection = GObjectPtr<GDBusConnection>;

// The session or system bus, at the address of the standard environment
// variables (DBUS_SESSION_BUS_ADDRESS, DBUS_SYSTEM_BUS_ADDRESS); the system's
// message when there is none.
Result<BusConnection> ConnectToBus(GBusType type);

// A method call that waits for its reply; a D-Bus error gives its message.
// `parameters` is consumed when floating.
Result<VariantPtr> CallMethod(GDBusConnection* connection, const char* destination,
                              const char* path, const char* interface, const char* method,
                              GVariant* parameters, const GVariantType* replyType);

} // namespace Vantrel::Platform::Gtk
