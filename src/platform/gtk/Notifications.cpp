#include "platform/Notifications.hpp"

#include "platform/gtk/DBusCalls.hpp"

#include <map>
#include <memory>
#include <utility>

namespace Vantrel::Platform {

namespace {

constexpr char Service[] = "org.freedesktop.Notifications";
constexpr char ServicePath[] = "/org/freedesktop/Notifications";
constexpr char BusService[] = "org.freedesktop.DBus";
constexpr char BusPath[] = "/org/freedesktop/DBus";

// What the signal handlers reach. It outlives the notifications object until
// GDBus lets go of the subscriptions, and forgets the click handler first.
struct ShownNotifications {
    Notifications::ClickHandler clicked;
    // The server's IDs of the notifications this process showed, with the
    // names the page gave them.
    std::map<guint32, std::string> names;
};

using SharedState = std::shared_ptr<ShownNotifications>;

void ReleaseState(gpointer state) {
    delete static_cast<SharedState*>(state);
}

// ActionInvoked (u id, s action) and NotificationClosed (u id, u reason)
// from the server that owns the name; other IDs are other programs'.
void ServerSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                  GVariant* parameters, gpointer data) {
    const SharedState state = *static_cast<SharedState*>(data);
    guint32 id = 0;
    if (g_str_equal(signal, "ActionInvoked") &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        g_variant_get(parameters, "(u&s)", &id, nullptr);
        const auto shown = state->names.find(id);
        if (shown != state->names.end() && state->clicked) {
            const std::string name = shown->second;
            state->clicked(name);
        }
    } else if (g_str_equal(signal, "NotificationClosed") &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        g_variant_get(parameters, "(uu)", &id, nullptr);
        state->names.erase(id);
    }
}

// Through org.freedesktop.Notifications on the session bus, each with a
// default action, which is what a click on it invokes.
class FreedesktopNotifications final : public Notifications {
  public:
    explicit FreedesktopNotifications(ClickHandler clicked)
        : state_(std::make_shared<ShownNotifications>()) {
        state_->clicked = std::move(clicked);
    }

    ~FreedesktopNotifications() override {
        state_->clicked = nullptr;
        if (bus_) {
            g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
        }
    }

    bool Available() override {
        if (!Connect()) {
            return false;
        }
        const auto owned =
            Gtk::CallMethod(bus_.get(), BusService, BusPath, BusService, "NameHasOwner",
                            g_variant_new("(s)", Service), G_VARIANT_TYPE("(b)"));
        gboolean hasOwner = FALSE;
        if (owned) {
            g_variant_get(owned.Value().get(), "(b)", &hasOwner);
        }
        return hasOwner || Activatable();
    }

    Result<void> Show(const std::string& name, const std::string& title,
                      const std::string& body) override {
        if (!Connect()) {
            return SystemError{"No session bus"};
        }
        const char* application = g_get_application_name();
        const char* actions[] = {"default", "Open", nullptr};
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        const auto shown = Gtk::CallMethod(
            bus_.get(), Service, ServicePath, Service, "Notify",
            g_variant_new("(susss^asa{sv}i)", application != nullptr ? application : "", 0u, "",
                          title.c_str(), body.c_str(), actions, &hints, -1),
            G_VARIANT_TYPE("(u)"));
        if (!shown) {
            return SystemError{shown.ErrorMessage()};
        }
        guint32 id = 0;
        g_variant_get(shown.Value().get(), "(u)", &id);
        state_->names[id] = name;
        return {};
    }

  private:
    bool Connect() {
        if (bus_) {
            return true;
        }
        auto bus = Gtk::ConnectToBus(G_BUS_TYPE_SESSION);
        if (!bus) {
            return false;
        }
        bus_ = std::move(bus.Value());
        subscription_ = g_dbus_connection_signal_subscribe(
            bus_.get(), Service, Service, nullptr, ServicePath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            ServerSignal, new SharedState(state_), ReleaseState);
        return true;
    }

    // A server the bus starts on the first call counts as offered.
    bool Activatable() {
        const auto names = Gtk::CallMethod(bus_.get(), BusService, BusPath, BusService,
                                           "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"));
        if (!names) {
            return false;
        }
        GVariantIter* iterator = nullptr;
        g_variant_get(names.Value().get(), "(as)", &iterator);
        const gchar* each = nullptr;
        bool found = false;
        while (!found && g_variant_iter_loop(iterator, "&s", &each)) {
            found = g_str_equal(each, Service);
        }
        g_variant_iter_free(iterator);
        return found;
    }

    SharedState state_;
    Gtk::BusConnection bus_;
    guint subscription_ = 0;
};

} // namespace

std::unique_ptr<Notifications> Notifications::Create(ClickHandler clicked) {
    return std::make_unique<FreedesktopNotifications>(std::move(clicked));
}

} // namespace Vantrel::Platform
