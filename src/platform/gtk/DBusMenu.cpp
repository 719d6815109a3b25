/*
 * Publishes a menu on D-Bus so that a desktop panel can draw it and report clicks. SetMenu
 * flattens the item tree into nodes_, where an item's index is its id on the bus and 0 is the
 * root. Method calls arrive at OnMethodCall, which answers from that list, through Layout for the
 * tree and Properties for a single item. A click goes the other way, from an event's id through
 * Clicked to the callback with the item's tag. Ids hold until the next SetMenu, which renumbers
 * the items, raises the revision and, once exported, announces the new layout.
 */
#include "platform/gtk/DBusMenu.hpp"

#include <algorithm>

namespace Vantrel::Platform::Gtk {

namespace {

constexpr char MenuInterface[] = "com.canonical.dbusmenu";

// GDBus checks an incoming call against these types before OnMethodCall runs, so the format
// strings there must agree with the arguments declared here.
constexpr char MenuIntrospection[] = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

std::vector<std::string> Strings(GVariantIter* iter) {
    std::vector<std::string> strings;
    const gchar* text = nullptr;
    while (g_variant_iter_loop(iter, "&s", &text)) {
        strings.emplace_back(text);
    }
    return strings;
}

} // namespace

// The root exists from the start, so a GetLayout for id 0 has an answer before the first SetMenu.
DBusMenu::DBusMenu(std::function<void(std::int32_t tag)> clicked)
    : clicked_(std::move(clicked)), nodes_(1) {
    nodes_[0].ReportsClicks = false;
}

DBusMenu::~DBusMenu() {
    // The registration holds a plain pointer to this object, so it must end before the object
    // does.
    Unexport();
}

void DBusMenu::Export(GDBusConnection* connection) {
    nodeInfo_.reset(g_dbus_node_info_new_for_xml(MenuIntrospection, nullptr));
    static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
    // Gives 0 on failure, which Unexport takes as nothing to unregister.
    registration_ = g_dbus_connection_register_object(
        connection, ObjectPath, nodeInfo_.get()->interfaces[0], &vtable, this, nullptr, nullptr);
    // No reference is taken here, so the connection must live until Unexport.
    connection_ = connection;
}

void DBusMenu::Unexport() {
    if (connection_ != nullptr && registration_ != 0) {
        g_dbus_connection_unregister_object(connection_, registration_);
    }
    registration_ = 0;
    connection_ = nullptr;
}

void DBusMenu::SetMenu(const TMenu& menu, const DecodedMenuImages& images) {
    nodes_.assign(1, Node{});
    AddChildren(menu.Root, 0, images);
    ++revision_;
    if (connection_ != nullptr) {
        // A null destination broadcasts the signal, and parent 0 says the whole tree has changed.
        g_dbus_connection_emit_signal(connection_, nullptr, ObjectPath, MenuInterface,
                                      "LayoutUpdated", g_variant_new("(ui)", revision_, 0),
                                      nullptr);
    }
}

// Numbers items depth first, a parent before its children. With File holding Open and Quit,
// followed by Help, File becomes 1, Open 2, Quit 3 and Help 4; the root's children are then 1 and
// 4, and those of File 2 and 3.
void DBusMenu::AddChildren(const TMenuItem& parent, std::int32_t parentId,
                           const DecodedMenuImages& images) {
    for (const auto& [item, caption] : ShownItems(parent)) {
        const auto id = static_cast<std::int32_t>(nodes_.size());
        Node node;
        node.Separator = item->IsSeparator();
        node.Label = UnderlineMnemonics(caption);
        node.Enabled = item->Enabled;
        // An item with a submenu reports no click of its own.
        node.ReportsClicks = item->ReportsClicks && item->Items.empty();
        node.Tag = item->Tag;
        node.IconPng = EncodePng(images.ForItem(*item));
        nodes_.push_back(std::move(node));
        // The parent is looked up by index for each child, since push_back may move the nodes and
        // end a reference to it.
        nodes_[static_cast<std::size_t>(parentId)].Children.push_back(id);
        AddChildren(*item, id, images);
    }
}

// Ids come from the other side of the bus. Properties and Layout index nodes_ without a check, so
// this test goes before a call to them with such an id.
bool DBusMenu::Known(std::int32_t id) const {
    return id >= 0 && static_cast<std::size_t>(id) < nodes_.size();
}

// The properties of one node as a floating a{sv}. An empty list of names asks for the whole set.
// The root has just children-display, even when the menu is empty, as it stands for the menu
// itself.
GVariant* DBusMenu::Properties(std::int32_t id, const std::vector<std::string>& names) const {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    const Node& node = nodes_[static_cast<std::size_t>(id)];
    auto wanted = [&names](const char* name) {
        return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
    };
    auto add = [&](const char* name, GVariant* value) {
        if (wanted(name)) {
            g_variant_builder_add(&properties, "{sv}", name, value);
        } else {
            // A floating value nobody takes is sunk and dropped.
            const VariantPtr unused(g_variant_ref_sink(value));
        }
    };
    if (!node.Children.empty() || id == 0) {
        add("children-display", g_variant_new_string("submenu"));
    }
    if (id != 0) {
        if (node.Separator) {
            add("type", g_variant_new_string("separator"));
        } else {
            add("label", g_variant_new_string(node.Label.c_str()));
        }
        add("enabled", g_variant_new_boolean(node.Enabled));
        add("visible", g_variant_new_boolean(TRUE));
        if (!node.IconPng.empty()) {
            add("icon-data", g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, node.IconPng.data(),
                                                       node.IconPng.size(), 1));
        }
    }
    return g_variant_builder_end(&properties);
}

// The item with its subtree as a floating value. Depth 0 stops at the item, 1 adds its children
// with empty child lists, and -1 moves away from 0 on the way down, so it takes the whole tree.
GVariant* DBusMenu::Layout(std::int32_t id, int depth,
                           const std::vector<std::string>& names) const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0) {
        for (const std::int32_t child : nodes_[static_cast<std::size_t>(id)].Children) {
            g_variant_builder_add(&children, "v", Layout(child, depth - 1, names));
        }
    }
    // The format takes over the floating properties and ends the children builder, so neither
    // needs freeing.
    return g_variant_new("(i@a{sv}av)", id, Properties(id, names), &children);
}

// Ignores unknown ids, and items that are disabled, separators or without click reports. The node
// is not read after the callback, which may replace nodes_ through SetMenu.
void DBusMenu::Clicked(std::int32_t id) const {
    if (!Known(id)) {
        return;
    }
    const Node& node = nodes_[static_cast<std::size_t>(id)];
    if (node.ReportsClicks && node.Enabled && !node.Separator && clicked_) {
        clicked_(node.Tag);
    }
}

// Each branch answers the invocation once, which also gives up the reference to it. Text and
// iterators taken from the parameters are copied or used before that, as the parameters may go
// with it.
void DBusMenu::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* method, GVariant* parameters,
                            GDBusMethodInvocation* invocation, gpointer self) {
    auto* menu = static_cast<DBusMenu*>(self);
    const std::string name = method;
    if (name == "GetLayout") {
        gint32 parent = 0;
        gint32 depth = -1;
        GVariantIter* namesIter = nullptr;
        g_variant_get(parameters, "(iias)", &parent, &depth, &namesIter);
        const std::vector<std::string> names = Strings(namesIter);
        g_variant_iter_free(namesIter);
        if (!menu->Known(parent)) {
            g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                       "No such menu item");
            return;
        }
        g_dbus_method_invocation_return_value(
            invocation,
            g_variant_new("(u@(ia{sv}av))", menu->revision_, menu->Layout(parent, depth, names)));
    } else if (name == "GetGroupProperties") {
        GVariantIter* idsIter = nullptr;
        GVariantIter* namesIter = nullptr;
        g_variant_get(parameters, "(aias)", &idsIter, &namesIter);
        const std::vector<std::string> names = Strings(namesIter);
        g_variant_iter_free(namesIter);
        std::vector<std::int32_t> ids;
        gint32 id = 0;
        while (g_variant_iter_loop(idsIter, "i", &id)) {
            ids.push_back(id);
        }
        g_variant_iter_free(idsIter);
        // No ids means every node, the root included.
        if (ids.empty()) {
            for (std::size_t i = 0; i < menu->nodes_.size(); ++i) {
                ids.push_back(static_cast<std::int32_t>(i));
            }
        }
        GVariantBuilder result;
        g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
        for (const std::int32_t known : ids) {
            // Unknown ids are left out of the reply; they do not fail the call.
            if (menu->Known(known)) {
                g_variant_builder_add(&result, "(i@a{sv})", known, menu->Properties(known, names));
            }
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
    } else if (name == "GetProperty") {
        gint32 id = 0;
        const gchar* property = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &property);
        VariantPtr value;
        if (menu->Known(id)) {
            // Builds a dictionary with at most this one entry and looks it up. A property the item
            // lacks, such as the label of a separator, gives null and ends in the error below. The
            // lookup returns a reference of its own, so value outlives properties.
            const VariantPtr properties(g_variant_ref_sink(menu->Properties(id, {property})));
            value.reset(g_variant_lookup_value(properties.get(), property, nullptr));
        }
        if (!value) {
            g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                       "No such property");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value.get()));
    } else if (name == "Event") {
        gint32 id = 0;
        const gchar* eventId = nullptr;
        g_variant_get(parameters, "(i&svu)", &id, &eventId, nullptr, nullptr);
        const bool clicked = std::string(eventId) == "clicked";
        // Answered before the callback runs, so the caller does not wait for whatever the click
        // starts. eventId is compared first because it points into the parameters.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (clicked) {
            menu->Clicked(id);
        }
    } else if (name == "EventGroup") {
        GVariantIter* events = nullptr;
        g_variant_get(parameters, "(a(isvu))", &events);
        std::vector<std::int32_t> clicked;
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        gint32 id = 0;
        const gchar* eventId = nullptr;
        // With ids up to 4 known, clicks on 2 and 99 put 99 in the errors and keep 2 for after the
        // reply. Events other than clicked are accepted and do nothing.
        while (g_variant_iter_loop(events, "(i&svu)", &id, &eventId, nullptr, nullptr)) {
            if (!menu->Known(id)) {
                g_variant_builder_add(&errors, "i", id);
            } else if (std::string(eventId) == "clicked") {
                clicked.push_back(id);
            }
        }
        g_variant_iter_free(events);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
        for (const std::int32_t item : clicked) {
            menu->Clicked(item);
        }
    } else if (name == "AboutToShow") {
        // Nothing is built on demand: nodes_ already has the full tree, and SetMenu announces a
        // change by LayoutUpdated.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        GVariant* none[] = {g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                            g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)};
        g_dbus_method_invocation_return_value(invocation, g_variant_new_tuple(none, 2));
    } else {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

GVariant* DBusMenu::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* property, GError**, gpointer) {
    const std::string name = property;
    if (name == "Version") {
        return g_variant_new_uint32(3);
    }
    if (name == "TextDirection") {
        return g_variant_new_string("ltr");
    }
    if (name == "Status") {
        return g_variant_new_string("normal");
    }
    // Icons travel as PNG bytes in icon-data, so no theme folder is named.
    return g_variant_new_strv(nullptr, 0); // IconThemePath
}

} // namespace Vantrel::Platform::Gtk
