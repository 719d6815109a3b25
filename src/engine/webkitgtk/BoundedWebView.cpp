/*
 * Registers a GObject subclass of WebKitWebView whose size_allocate swaps the offered rectangle
 * for the one its Browser reports, then lets the parent class do the real allocation.
 */
#include "engine/webkitgtk/BoundedWebView.hpp"

#include "engine/webkitgtk/Browser.hpp"

namespace {

struct VtlBoundedWebView {
    WebKitWebView parent;
};

struct VtlBoundedWebViewClass {
    WebKitWebViewClass parent;
};

G_DEFINE_TYPE(VtlBoundedWebView, vtl_bounded_web_view, WEBKIT_TYPE_WEB_VIEW)

void AllocateBrowserArea(GtkWidget* widget, GtkAllocation* offered) {
    using Vantrel::Engine::WebKitGtk::Browser;
    // The offered size stands when no browser is attached to the view, or when ViewArea gives
    // nullopt because the browser is closed or not placed.
    GtkAllocation area = *offered;
    if (const Browser* browser = Browser::FromWebView(WEBKIT_WEB_VIEW(widget))) {
        area = browser->ViewArea().value_or(area);
    }
    GTK_WIDGET_CLASS(vtl_bounded_web_view_parent_class)->size_allocate(widget, &area);
}

void vtl_bounded_web_view_class_init(VtlBoundedWebViewClass* type) {
    GTK_WIDGET_CLASS(type)->size_allocate = AllocateBrowserArea;
}

void vtl_bounded_web_view_init(VtlBoundedWebView*) {}

} // namespace

namespace Vantrel::Engine::WebKitGtk {

GType BoundedWebViewType() {
    return vtl_bounded_web_view_get_type();
}

} // namespace Vantrel::Engine::WebKitGtk
