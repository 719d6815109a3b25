#include "platform/SystemPower.hpp"

#include "platform/gtk/DBusCalls.hpp"

#include <unistd.h>

namespace Vantrel::Platform {

namespace {

constexpr char Login1[] = "org.freedesktop.login1";
constexpr char ManagerPath[] = "/org/freedesktop/login1";
constexpr char ManagerInterface[] = "org.freedesktop.login1.Manager";

// Through systemd-logind on the system bus. The calls are not interactive:
// where the user would have to authorize them, they fail with logind's
// message instead of waiting for a password on the UI thread.
class Login1Power final : public SystemPower {
  public:
    Result<void> End(SessionEnd how) override {
        auto bus = Gtk::ConnectToBus(G_BUS_TYPE_SYSTEM);
        if (!bus) {
            return SystemError{bus.ErrorMessage()};
        }
        GDBusConnection* connection = bus.Value().get();
        if (how == SessionEnd::LogOff) {
            return EndOwnSession(connection);
        }
        const char* method = how == SessionEnd::Restart ? "Reboot" : "PowerOff";
        const auto done = Gtk::CallMethod(connection, Login1, ManagerPath, ManagerInterface, method,
                                          g_variant_new("(b)", FALSE), nullptr);
        if (!done) {
            return SystemError{done.ErrorMessage()};
        }
        return {};
    }

  private:
    // Log-off ends the session this process runs in.
    static Result<void> EndOwnSession(GDBusConnection* connection) {
        const auto session = Gtk::CallMethod(
            connection, Login1, ManagerPath, ManagerInterface, "GetSessionByPID",
            g_variant_new("(u)", static_cast<guint32>(getpid())), G_VARIANT_TYPE("(o)"));
        if (!session) {
            return SystemError{session.ErrorMessage()};
        }
        const gchar* path = nullptr;
        g_variant_get(session.Value().get(), "(&o)", &path);
        const auto done =
            Gtk::CallMethod(connection, Login1, path, "org.freedesktop.login1.Session", "Terminate",
                            nullptr, nullptr);
        if (!done) {
            return SystemError{done.ErrorMessage()};
        }
        return {};
    }
};

} // namespace

std::unique_ptr<SystemPower> SystemPower::Create() {
    return std::make_unique<Login1Power>();
}

} // namespace Vantrel::Platform
