#include "platform/gtk/MenuImages.hpp"

#include "platform/gtk/SystemError.hpp"

namespace Vantrel::Platform::Gtk {

namespace {

using ErrorPtr = UniqueHandle<GError*, g_error_free>;
using LoaderPtr = UniqueHandle<GdkPixbufLoader*, g_object_unref>;

Result<PixbufPtr> Decode(const TMenuImage& image, int pixels) {
    LoaderPtr loader(gdk_pixbuf_loader_new());
    ErrorPtr error;
    const auto* bytes = reinterpret_cast<const guchar*>(image.Bytes.data());
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), bytes, image.Bytes.size(), error.put());
    // Closing is needed in every case; its error matters only after a good write.
    ErrorPtr closeError;
    const bool closed = gdk_pixbuf_loader_close(loader.get(), closeError.put());
    if (!written || !closed) {
        return SystemErrorFrom(written ? closeError.get() : error.get());
    }
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (decoded == nullptr) {
        return SystemError{"no picture in the data"};
    }
    return PixbufPtr(gdk_pixbuf_scale_simple(decoded, pixels, pixels, GDK_INTERP_BILINEAR));
}

} // namespace

GdkPixbuf* DecodedMenuImages::ForItem(const TMenuItem& item) const {
    if (item.ImageIndex < 0 || static_cast<std::size_t>(item.ImageIndex) >= Images.size()) {
        return nullptr;
    }
    return Images[static_cast<std::size_t>(item.ImageIndex)].get();
}

DecodedMenuImages DecodeMenuImages(const TMenu& menu, int pixels) {
    DecodedMenuImages decoded;
    for (const TMenuImage& image : menu.Images) {
        Result<PixbufPtr> picture = Decode(image, pixels);
        if (picture) {
            decoded.Images.push_back(std::move(picture.Value()));
        } else {
            decoded.Images.emplace_back();
            if (decoded.Error.empty()) {
                decoded.Error =
                    "Cannot decode the image " + image.Name + ": " + picture.ErrorMessage();
            }
        }
    }
    return decoded;
}

std::string EncodePng(GdkPixbuf* image) {
    gchar* buffer = nullptr;
    gsize size = 0;
    if (image == nullptr ||
        !gdk_pixbuf_save_to_buffer(image, &buffer, &size, "png", nullptr, nullptr)) {
        return {};
    }
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

} // namespace Vantrel::Platform::Gtk
