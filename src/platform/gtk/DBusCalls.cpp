#include "platform/gtk/DBusCalls.hpp"

#include "platform/gtk/SystemError.hpp"

namespace Vantrel::Platform::Gtk {

namespace {

// Services answer at once or not at all; a hung one must not hold the UI
// thread for D-Bus's default 25 seconds.
constexpr int CallTimeoutMs = 10000;

SystemError TakeError(GError* error) {
    const GErrorPtr owned(error);
    // The remote error's name is a prefix of the message only for GDBus.
    if (owned) {
        g_dbus_error_strip_remote_error(owned.get());
    }
    return SystemErrorFrom(owned.get());
}

} // namespace

Result<BusConnection> ConnectToBus(GBusType type) {
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_sync(type, nullptr, &error);
    if (connection == nullptr) {
        return TakeError(error);
    }
    return BusConnection(connection);
}

Result<VariantPtr> CallMethod(GDBusConnection* connection, const char* destination,
                              const char* path, const char* interface, const char* method,
                              GVariant* parameters, const GVariantType* replyType) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, destination, path, interface, method,
                                                  parameters, replyType, G_DBUS_CALL_FLAGS_NONE,
                                                  CallTimeoutMs, nullptr, &error);
    if (reply == nullptr) {
        return TakeError(error);
    }
    return VariantPtr(reply);
}

} // namespace Vantrel::Platform::Gtk
