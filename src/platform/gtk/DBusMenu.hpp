#pragma once

#include "platform/MenuItem.hpp"
#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/MenuImages.hpp"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::Platform::Gtk {

// A menu exported on D-Bus as com.canonical.dbusmenu, the form in which a
// StatusNotifier host reads, draws and clicks an item's menu.
class DBusMenu {
  public:
    static constexpr char ObjectPath[] = "/MenuBar";

    // `clicked` gets the tag of a command item the host clicked.
    explicit DBusMenu(std::function<void(std::int32_t tag)> clicked);
    DBusMenu(const DBusMenu&) = delete;
    DBusMenu& operator=(const DBusMenu&) = delete;
    ~DBusMenu();

    void Export(GDBusConnection* connection);
    void Unexport();
    // Replaces the layout and tells the host it changed.
    void SetMenu(const TMenu& menu, const DecodedMenuImages& images);

  private:
    // One entry of the layout; its index is its dbusmenu ID, 0 the root.
    struct Node {
        std::string Label;
        bool Separator = false;
        bool Enabled = true;
        bool ReportsClicks = false;
        std::int32_t Tag = 0;
        std::string IconPng;
        std::vector<std::int32_t> Children;
    };

    void AddChildren(const TMenuItem& parent, std::int32_t parentId,
                     const DecodedMenuImages& images);
    bool Known(std::int32_t id) const;
    GVariant* Properties(std::int32_t id, const std::vector<std::string>& names) const;
    GVariant* Layout(std::int32_t id, int depth, const std::vector<std::string>& names) const;
    void Clicked(std::int32_t id) const;

    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* property, GError**, gpointer self);

    std::function<void(std::int32_t)> clicked_;
    std::vector<Node> nodes_;
    std::uint32_t revision_ = 1;
    GDBusConnection* connection_ = nullptr;
    DBusNodeInfoPtr nodeInfo_;
    guint registration_ = 0;
};

} // namespace Vantrel::Platform::Gtk
