/*
 * Keeps one decoded icon for the process and hands it out as a pixbuf or as a list of ARGB
 * pixmaps. The icon is decoded on first use from the compiled-in bytes and stays until
 * UseAppIconFile puts another in its place. Both getters read that same slot, so a replacement
 * shows in calls made after it.
 */
#include "platform/gtk/AppIcon.hpp"

#include "platform/gtk/MenuImages.hpp"

#include <vector>

namespace Vantrel::Platform::Gtk {

namespace {

PixbufPtr DecodeIcon(std::string_view ico) {
    TMenu menu;
    menu.Images.push_back({"AppIcon", std::string(ico)});
    DecodedMenuImages decoded = DecodeMenuImages(menu, 48);
    return std::move(decoded.Images.front());
}

PixbufPtr& CurrentIcon() {
    static PixbufPtr icon = [] {
        const std::span<const unsigned char> ico = AppIconIco();
        return DecodeIcon(std::string_view(reinterpret_cast<const char*>(ico.data()), ico.size()));
    }();
    return icon;
}

GVariant* Pixmap(GdkPixbuf* source, int size) {
    PixbufPtr scaled(gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_BILINEAR));
    // The four-byte steps below need an alpha channel, which the decoded image may lack.
    PixbufPtr rgba(gdk_pixbuf_add_alpha(scaled.get(), FALSE, 0, 0, 0));
    const int stride = gdk_pixbuf_get_rowstride(rgba.get());
    const guchar* pixels = gdk_pixbuf_read_pixels(rgba.get());
    std::vector<guchar> argb;
    argb.reserve(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const guchar* p = pixels + y * stride + x * 4;
            // From RGBA to ARGB: opaque red, FF 00 00 FF, becomes FF FF 00 00.
            argb.insert(argb.end(), {p[3], p[0], p[1], p[2]});
        }
    }
    GVariant* bytes =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), sizeof(guchar));
    return g_variant_new("(ii@ay)", size, size, bytes);
}

} // namespace

GdkPixbuf* AppIconPixbuf() {
    return CurrentIcon().get();
}

void UseAppIconFile(std::string_view iconFile) {
    // Null leaves the slot as it was. Otherwise the slot drops its old pixbuf, so a pointer got
    // earlier needs a reference of its own.
    if (PixbufPtr icon = DecodeIcon(iconFile)) {
        CurrentIcon() = std::move(icon);
    }
}

GVariant* AppIconPixmaps() {
    GdkPixbuf* icon = AppIconPixbuf();
    GVariantBuilder pixmaps;
    g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
    if (icon) {
        for (const int size : {16, 22, 32, 48}) {
            g_variant_builder_add_value(&pixmaps, Pixmap(icon, size));
        }
    }
    return g_variant_builder_end(&pixmaps);
}

} // namespace Vantrel::Platform::Gtk
