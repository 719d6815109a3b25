/*
 * Puts an icon into the desktop's tray and passes clicks on it and its menu to the caller's
 * callbacks. The constructor connects to the session bus, exports the item and the menu and begins
 * watching for a StatusNotifier watcher; Show and Hide then claim and give up a bus name. Bus
 * callbacks arrive later through the main loop and change the flags for visibility, owned name and
 * present watcher. Those flags decide whether the item registers with the watcher or the classic
 * icon takes its place. The menu is kept twice, exported over D-Bus and as a GTK pop-up, and
 * SetMenu fills both.
 */
#include "platform/TrayIcon.hpp"

#include "platform/gtk/AppIcon.hpp"
#include "platform/gtk/DBusMenu.hpp"
#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/GtkStartup.hpp"
#include "platform/gtk/MenuWidgets.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

namespace Vantrel::Platform {

namespace {

// Serves both as the bus name that is watched and as the interface name in the registration call.
constexpr char WatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char WatcherPath[] = "/StatusNotifierWatcher";
constexpr char ItemPath[] = "/StatusNotifierItem";

// GDBus checks incoming calls against this description before it calls the handlers. The property
// and method names must therefore match the strings compared in OnGetProperty and OnMethodCall; a
// property added here alone would be answered with an empty string, whatever its declared type.
constexpr char ItemIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// The icon as a StatusNotifierItem on the session bus, its menu exported as
// com.canonical.dbusmenu. The desktop's StatusNotifier watcher learns of it
// when it is shown and again whenever a watcher appears (a panel restarting).
// While no watcher is on the bus, the icon docks in a classic system tray
// instead (XEmbed, through GtkStatusIcon).
class StatusNotifierTrayIcon final : public TrayIcon {
  public:
    StatusNotifierTrayIcon(Events events, std::string tooltip)
        : events_(std::move(events)), tooltip_(std::move(tooltip)),
          menu_([this](std::int32_t tag) { ItemClicked(tag); }) {
        // The shared session connection; what the constructor sets up on it, the destructor has to
        // take back.
        connection_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (!connection_) {
            return; // no session bus: the icon has nowhere to go
        }
        nodeInfo_.reset(g_dbus_node_info_new_for_xml(ItemIntrospection, nullptr));
        // No property setter is given, since every property above is read-only. The table is
        // shared by all icons, and `this` travels as the user data.
        static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
        itemRegistration_ = g_dbus_connection_register_object(connection_.get(), ItemPath,
                                                              nodeInfo_.get()->interfaces[0],
                                                              &vtable, this, nullptr, nullptr);
        menu_.Export(connection_.get());
        // One of the two callbacks also reports the state found at the start, so a watcher that is
        // already running is noticed too.
        watcher_ = g_bus_watch_name_on_connection(connection_.get(), WatcherName,
                                                  G_BUS_NAME_WATCHER_FLAGS_NONE, OnWatcherAppeared,
                                                  OnWatcherVanished, this, nullptr);
    }

    // Undoes the constructor while every member still exists. Hide comes first because it needs
    // the connection and the classic icon. The watch and the object registration carry `this` and
    // must end before the memory goes.
    ~StatusNotifierTrayIcon() override {
        if (!connection_) {
            return;
        }
        Hide();
        g_bus_unwatch_name(watcher_);
        menu_.Unexport();
        g_dbus_connection_unregister_object(connection_.get(), itemRegistration_);
        // Messages are queued for sending; flushing gets them out before this object lets go of
        // the connection.
        g_dbus_connection_flush_sync(connection_.get(), nullptr, nullptr);
        if (popup_) {
            gtk_widget_destroy(popup_.get());
        }
        // The status icon may outlive our reference to it, so its handlers, which hold `this`, are
        // taken off explicitly.
        if (statusIcon_) {
            g_signal_handlers_disconnect_by_data(statusIcon_.get(), this);
        }
    }

    // Only starts the process: the bus grants the name later, and OnNameAcquired then registers
    // the item. A second call while shown does nothing. Without a bus connection the icon still
    // counts as visible, though nothing is drawn.
    void Show() override {
        if (visible_) {
            return;
        }
        visible_ = true;
        if (!connection_) {
            return;
        }
        // A new name for each showing, counted across all icons of the process. In process 4321
        // the first is org.kde.StatusNotifierItem-4321-1, and after a Hide the next Show takes
        // org.kde.StatusNotifierItem-4321-2.
        static int counter = 0;
        busName_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
                   std::to_string(++counter);
        nameOwner_ = g_bus_own_name_on_connection(connection_.get(), busName_.c_str(),
                                                  G_BUS_NAME_OWNER_FLAGS_NONE, OnNameAcquired,
                                                  nullptr, this, nullptr);
        UpdateClassicIcon();
    }

    void Hide() override {
        if (!visible_) {
            return;
        }
        visible_ = false;
        // Cleared along with the name. Left true, it would let a watcher that appears just after
        // the next Show be told of a new name the bus has not granted yet.
        nameAcquired_ = false;
        // The watcher drops an item whose name leaves the bus.
        if (nameOwner_ != 0) {
            g_bus_unown_name(nameOwner_);
            nameOwner_ = 0;
        }
        UpdateClassicIcon();
    }

    bool Visible() const override { return visible_; }

    // Replaces the menu in both forms from one decoding of the images. An image error is returned
    // only at the end, so the new menu is in place even then.
    Result<void> SetMenu(const TMenu& menu) override {
        const Gtk::DecodedMenuImages images = Gtk::DecodeMenuImages(menu, Gtk::MenuImageSize);
        menu_.SetMenu(menu, images);
        // The same menu as a pop-up, for hosts that ask the item to show it.
        if (!popup_) {
            // A new GTK widget has a floating reference; sinking it gives popup_ a reference of
            // its own to release.
            popup_.reset(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
        }
        // The pop-up widget is kept from one menu to the next, so the old items have to go before
        // the new ones are added.
        Gtk::ClearMenuShell(GTK_MENU_SHELL(popup_.get()));
        Gtk::FillMenuShell(GTK_MENU_SHELL(popup_.get()), menu.Root, images, 1, clicked_);
        if (!images.Error.empty()) {
            return SystemError{images.Error};
        }
        return {};
    }

  private:
    void ItemClicked(std::int32_t tag) {
        if (events_.menuItemClicked) {
            events_.menuItemClicked(tag);
        }
    }

    // Called both when the name is granted and when a watcher appears, since either may come
    // first. The guard drops the call that comes too early, and the later event makes it again.
    // With the name granted but no watcher yet, the call goes out in vain; its reply is not looked
    // at.
    void RegisterWithWatcher() {
        if (!visible_ || !nameAcquired_) {
            return;
        }
        g_dbus_connection_call(connection_.get(), WatcherName, WatcherPath, WatcherName,
                               "RegisterStatusNotifierItem", g_variant_new("(s)", busName_.c_str()),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }

    // Shows the local copy of the menu, for the classic icon and for the ContextMenu call. Before
    // the first SetMenu it makes an empty menu, so that GTK gets a real widget.
    void PopUpMenu() {
        if (!popup_) {
            popup_.reset(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
        }
        gtk_menu_popup_at_pointer(GTK_MENU(popup_.get()), nullptr);
    }

    static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer self) {
        auto* icon = static_cast<StatusNotifierTrayIcon*>(self);
        icon->nameAcquired_ = true;
        icon->RegisterWithWatcher();
    }

    // A watcher that has just started knows of no items, so registration is repeated each time.
    // After a panel restart the classic icon put up by OnWatcherVanished is hidden again here.
    static void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
        auto* icon = static_cast<StatusNotifierTrayIcon*>(self);
        icon->watcherPresent_ = true;
        icon->UpdateClassicIcon();
        icon->RegisterWithWatcher();
    }

    static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self) {
        auto* icon = static_cast<StatusNotifierTrayIcon*>(self);
        icon->watcherPresent_ = false;
        icon->UpdateClassicIcon();
    }

    // GtkStatusIcon is deprecated, and yet the only GTK way into an XEmbed
    // tray; it is used only where no StatusNotifier watcher exists.
    void UpdateClassicIcon() {
        // A shown icon with no watcher gives true; a watcher appearing or a Hide makes it false.
        // Every change of visible_ or watcherPresent_ has to be followed by a call here.
        const bool wanted = visible_ && !watcherPresent_;
        if (wanted && !statusIcon_) {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            statusIcon_.reset(Gtk::AppIconPixbuf() != nullptr
                                  ? gtk_status_icon_new_from_pixbuf(Gtk::AppIconPixbuf())
                                  : gtk_status_icon_new_from_icon_name("application-x-executable"));
            gtk_status_icon_set_tooltip_text(statusIcon_.get(), tooltip_.c_str());
            gtk_status_icon_set_title(statusIcon_.get(), tooltip_.c_str());
            G_GNUC_END_IGNORE_DEPRECATIONS
            g_signal_connect(statusIcon_.get(), "activate", G_CALLBACK(OnClassicActivate), this);
            g_signal_connect(statusIcon_.get(), "popup-menu", G_CALLBACK(OnClassicPopupMenu), this);
        }
        // Once made, the status icon is hidden rather than destroyed and serves again the next
        // time it is wanted, with its signal handlers still connected.
        if (statusIcon_) {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            gtk_status_icon_set_visible(statusIcon_.get(), wanted);
            G_GNUC_END_IGNORE_DEPRECATIONS
        }
    }

    static void OnClassicActivate(GtkStatusIcon*, gpointer self) {
        auto* icon = static_cast<StatusNotifierTrayIcon*>(self);
        if (icon->events_.iconClicked) {
            icon->events_.iconClicked();
        }
    }

    static void OnClassicPopupMenu(GtkStatusIcon*, guint, guint, gpointer self) {
        static_cast<StatusNotifierTrayIcon*>(self)->PopUpMenu();
    }

    // Every call gets an empty reply, as none of the declared methods returns anything. Activate
    // counts as a click on the icon and ContextMenu opens the pop-up; SecondaryActivate and Scroll
    // are answered but have no effect.
    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                             gpointer self) {
        auto* icon = static_cast<StatusNotifierTrayIcon*>(self);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        const std::string name = method;
        if (name == "Activate") {
            if (icon->events_.iconClicked) {
                icon->events_.iconClicked();
            }
        } else if (name == "ContextMenu") {
            icon->PopUpMenu();
        }
    }

    // Each value must have the type declared in ItemIntrospection. GDBus takes over the returned
    // variant, so a new one is made on each read.
    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* property, GError**, gpointer self) {
        auto* icon = static_cast<StatusNotifierTrayIcon*>(self);
        const std::string name = property;
        if (name == "Category") {
            return g_variant_new_string("ApplicationStatus");
        }
        if (name == "Id" || name == "Title") {
            return g_variant_new_string(icon->tooltip_.c_str());
        }
        if (name == "Status") {
            return g_variant_new_string("Active");
        }
        if (name == "WindowId") {
            return g_variant_new_int32(0);
        }
        if (name == "IconPixmap") {
            return Gtk::AppIconPixmaps();
        }
        if (name == "ToolTip") {
            // The @ in the format takes a finished variant, here the pixmap array, as it stands.
            // The empty strings are the icon name and the longer description.
            return g_variant_new("(s@a(iiay)ss)", "", Gtk::AppIconPixmaps(), icon->tooltip_.c_str(),
                                 "");
        }
        if (name == "ItemIsMenu") {
            return g_variant_new_boolean(FALSE);
        }
        if (name == "Menu") {
            return g_variant_new_object_path(Gtk::DBusMenu::ObjectPath);
        }
        return g_variant_new_string(""); // the icon names: the pixmap stands for them
    }

    Events events_;
    std::string tooltip_;
    // Handles clicks in the pop-up; the exported menu has its own lambda from the constructor, and
    // both end in ItemClicked. It captures `this`, so the object must stay at one address.
    std::function<void(std::int32_t)> clicked_ = [this](std::int32_t tag) { ItemClicked(tag); };
    Gtk::DBusMenu menu_;
    Gtk::GObjectPtr<GDBusConnection> connection_;
    Gtk::DBusNodeInfoPtr nodeInfo_;
    guint itemRegistration_ = 0;
    guint watcher_ = 0;
    guint nameOwner_ = 0;
    std::string busName_;
    bool visible_ = false;
    bool nameAcquired_ = false;
    // False until the watch first reports, so an icon shown before then is treated as having no
    // watcher.
    bool watcherPresent_ = false;
    Gtk::GObjectPtr<GtkWidget> popup_;
    Gtk::GObjectPtr<GtkStatusIcon> statusIcon_;
};

} // namespace

// GTK is initialized first, because the icon creates GTK widgets later on.
std::unique_ptr<TrayIcon> TrayIcon::Create(Events events, std::string tooltip) {
    Gtk::EnsureGtkInitialized();
    return std::make_unique<StatusNotifierTrayIcon>(std::move(events), std::move(tooltip));
}

} // namespace Vantrel::Platform
