/*
 * Keeps one menu bar for the life of the object and refills it on each SetMenu. The bar exists
 * from the constructor on, so SetMenu and AttachBar work in either order.
 */
#include "platform/NativeMenus.hpp"

#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/MenuWidgets.hpp"

#include <gtk/gtk.h>

namespace Vantrel::Platform {

namespace {

// A GtkMenuBar at the top of the main window's client box: the browser
// below it gets smaller, the window keeps its size.
class GtkNativeMenus final : public NativeMenus {
  public:
    GtkNativeMenus(GtkWidget* window, std::function<void(std::int32_t)> itemClicked)
        : window_(window), itemClicked_(std::move(itemClicked)) {
        // A new widget has a floating reference. Sinking it makes the bar ours, so it lives
        // without a parent too.
        bar_.reset(GTK_WIDGET(g_object_ref_sink(gtk_menu_bar_new())));
    }
    // The items hold a pointer to itemClicked_, which as a later member is destroyed before bar_;
    // so the widgets must go here, while it still exists.
    ~GtkNativeMenus() override { gtk_widget_destroy(bar_.get()); }

    void AttachBar() override {
        GtkWidget* client = window_ != nullptr ? gtk_bin_get_child(GTK_BIN(window_)) : nullptr;
        // A bar that already has a parent stays where it is, so a second call does nothing.
        if (gtk_widget_get_parent(bar_.get()) != nullptr || !GTK_IS_BOX(client)) {
            return;
        }
        gtk_box_pack_start(GTK_BOX(client), bar_.get(), FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(client), bar_.get(), 0);
        gtk_widget_show(bar_.get());
    }

    Result<void> SetMenu(const TMenu& menu) override {
        const int scale = gtk_widget_get_scale_factor(window_ != nullptr ? window_ : bar_.get());
        // At scale 2 the pictures are decoded at 32 pixels.
        const Gtk::DecodedMenuImages images =
            Gtk::DecodeMenuImages(menu, Gtk::MenuImageSize * scale);
        Gtk::ClearMenuShell(GTK_MENU_SHELL(bar_.get()));
        Gtk::FillMenuShell(GTK_MENU_SHELL(bar_.get()), menu.Root, images, scale, itemClicked_);
        // A refused picture does not stop the menu: the bar is already filled, and the error is
        // reported afterwards.
        if (!images.Error.empty()) {
            return SystemError{images.Error};
        }
        return {};
    }

  private:
    GtkWidget* window_;
    Gtk::GObjectPtr<GtkWidget> bar_;
    std::function<void(std::int32_t)> itemClicked_;
};

} // namespace

std::unique_ptr<NativeMenus>
NativeMenus::Create(NativeWindowHandle window, std::function<void(std::int32_t tag)> itemClicked) {
    return std::make_unique<GtkNativeMenus>(static_cast<GtkWidget*>(window),
                                            std::move(itemClicked));
}

} // namespace Vantrel::Platform
