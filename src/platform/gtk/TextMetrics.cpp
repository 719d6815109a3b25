/*
 * Measures how wide a text would be in a given font by laying it out with Pango, without needing a
 * widget. The screen's resolution sets how points become pixels.
 */
#include "platform/TextMetrics.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

namespace Vantrel::Platform {

namespace {

constexpr double DotsPerInchWithoutScreen = 96;

double ScreenResolution() {
    GdkScreen* screen = gdk_screen_get_default();
    // GDK reports -1 when no resolution is set, so that case and a missing screen both fall back
    // to 96.
    const double resolution = screen != nullptr ? gdk_screen_get_resolution(screen) : -1;
    return resolution > 0 ? resolution : DotsPerInchWithoutScreen;
}

} // namespace

int TextWidthInPixels(const FontDescription& font, const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    const Gtk::GObjectPtr<PangoContext> context(
        pango_font_map_create_context(pango_cairo_font_map_get_default()));
    pango_cairo_context_set_resolution(context.get(), ScreenResolution());
    const Gtk::GObjectPtr<PangoLayout> layout(pango_layout_new(context.get()));
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.Family.c_str());
    // Pango counts sizes in 1024ths of a point: 9 points are 9216, or 12 pixels at 96 dots per
    // inch.
    pango_font_description_set_size(description, font.PointSize * PANGO_SCALE);
    pango_font_description_set_weight(description,
                                      font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description,
                                     font.Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout.get(), description);
    // The layout keeps its own copy, so the description can go now.
    pango_font_description_free(description);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    int width = 0;
    pango_layout_get_pixel_size(layout.get(), &width, nullptr);
    return width;
}

} // namespace Vantrel::Platform
