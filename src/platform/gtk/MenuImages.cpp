/*
 * Decodes the encoded pictures of a menu into square pixbufs, and turns a pixbuf into PNG bytes.
 * DecodeMenuImages passes each picture through Decode and keeps one slot per picture, so an item's
 * ImageIndex can be used directly as the position in Images. ForItem gives null both for an index
 * out of range and for a picture that failed, so callers have one case to handle.
 */
#include "platform/gtk/MenuImages.hpp"

#include "platform/gtk/SystemError.hpp"

namespace Vantrel::Platform::Gtk {

namespace {

Result<PixbufPtr> Decode(const TMenuImage& image, int pixels) {
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    GErrorPtr error;
    const auto* bytes = reinterpret_cast<const guchar*>(image.Bytes.data());
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), bytes, image.Bytes.size(), error.put());
    // Closing is needed in every case; its error matters only after a good write.
    GErrorPtr closeError;
    const bool closed = gdk_pixbuf_loader_close(loader.get(), closeError.put());
    if (!written || !closed) {
        return SystemErrorFrom(written ? closeError.get() : error.get());
    }
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (decoded == nullptr) {
        return SystemError{"no picture in the data"};
    }
    // The loader owns the decoded pixbuf, so a scaled copy is what leaves here. Both sides become
    // the same length: a 32 by 16 picture is squeezed into a square.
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
            // The empty slot keeps later pictures in place: if the second of three is refused,
            // ImageIndex 2 still finds the third.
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
    GlibString buffer;
    gsize size = 0;
    if (image == nullptr ||
        !gdk_pixbuf_save_to_buffer(image, buffer.put(), &size, "png", nullptr, nullptr)) {
        return {};
    }
    return std::string(buffer.get(), size);
}

} // namespace Vantrel::Platform::Gtk
