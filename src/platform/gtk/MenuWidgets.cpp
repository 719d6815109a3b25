/*
 * Builds GTK menu items from a menu tree and removes them again. FillMenuShell and CreateItem call
 * each other, one level of the tree per round, with the same images, scale and click handler
 * passed down. A command item carries its tag as object data, and OnActivate reads it back and
 * calls the handler through a pointer.
 */
#include "platform/gtk/MenuWidgets.hpp"

namespace Vantrel::Platform::Gtk {

namespace {

constexpr char TagKey[] = "vtl-menu-tag";

void OnActivate(GtkMenuItem* item, gpointer clicked) {
    const auto tag =
        static_cast<std::int32_t>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), TagKey)));
    (*static_cast<const std::function<void(std::int32_t)>*>(clicked))(tag);
}

GtkWidget* ImageWidget(GdkPixbuf* image, int scale) {
    // The picture is decoded at device pixels; the surface tells GTK its
    // scale, so it is drawn 16 by 16 logical pixels.
    cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(image, scale, nullptr);
    GtkWidget* widget = gtk_image_new_from_surface(surface);
    // The image widget holds its own reference to the surface, so this one is given up here.
    cairo_surface_destroy(surface);
    return widget;
}

GtkWidget* CreateItem(const TMenuItem& item, const std::string& caption,
                      const DecodedMenuImages& images, int scale,
                      const std::function<void(std::int32_t)>& clicked) {
    if (item.IsSeparator()) {
        return gtk_separator_menu_item_new();
    }
    GtkWidget* widget = gtk_menu_item_new();
    // The label is made separately so that a picture can stand beside it. An access key in a
    // separate label does nothing until the label is tied to the item, which the next call does.
    GtkWidget* label = gtk_label_new_with_mnemonic(UnderlineMnemonics(caption).c_str());
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    if (GdkPixbuf* image = images.ForItem(item)) {
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        gtk_box_pack_start(GTK_BOX(box), ImageWidget(image, scale), FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(widget), box);
    } else {
        gtk_container_add(GTK_CONTAINER(widget), label);
    }
    gtk_widget_set_sensitive(widget, item.Enabled);
    // An item with children only opens its sub-menu: it gets no activate handler, even when
    // ReportsClicks is set.
    if (!item.Items.empty()) {
        GtkWidget* submenu = gtk_menu_new();
        FillMenuShell(GTK_MENU_SHELL(submenu), item, images, scale, clicked);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
    } else if (item.ReportsClicks) {
        g_object_set_data(G_OBJECT(widget), TagKey, GINT_TO_POINTER(item.Tag));
        // The address of the handler is connected, not a copy, so a temporary function passed to
        // FillMenuShell would leave this pointer dangling. The const is cast away only to fit
        // gpointer, and OnActivate puts it back.
        g_signal_connect(widget, "activate", G_CALLBACK(OnActivate),
                         const_cast<std::function<void(std::int32_t)>*>(&clicked));
    }
    return widget;
}

} // namespace

void FillMenuShell(GtkMenuShell* shell, const TMenuItem& parent, const DecodedMenuImages& images,
                   int scale, const std::function<void(std::int32_t)>& clicked) {
    for (const auto& [item, caption] : ShownItems(parent)) {
        GtkWidget* widget = CreateItem(*item, caption, images, scale, clicked);
        gtk_widget_show_all(widget);
        gtk_menu_shell_append(shell, widget);
    }
}

void ClearMenuShell(GtkMenuShell* shell) {
    // The list is a copy, so destroying a child, which takes it out of the shell, does not disturb
    // the walk. Only the list itself is freed at the end.
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* child = children; child != nullptr; child = child->next) {
        gtk_widget_destroy(GTK_WIDGET(child->data));
    }
    g_list_free(children);
}

} // namespace Vantrel::Platform::Gtk
