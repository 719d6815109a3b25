#pragma once

#include "platform/MenuItem.hpp"
#include "platform/SystemResult.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>
#include <vector>

namespace Vantrel::Platform::Gtk {

using PixbufPtr = GObjectPtr<GdkPixbuf>;

// Menu images are drawn 16 by 16 at scale 1.
inline constexpr int MenuImageSize = 16;

// A menu's pictures decoded at `pixels` square, in the menu's order; a
// picture the decoder refuses stays empty and the first such is named in
// `Error`.
struct DecodedMenuImages {
    std::vector<PixbufPtr> Images;
    std::string Error;

    GdkPixbuf* ForItem(const TMenuItem& item) const;
};

DecodedMenuImages DecodeMenuImages(const TMenu& menu, int pixels);

// The picture as PNG bytes, the form D-Bus menus carry.
std::string EncodePng(GdkPixbuf* image);

} // namespace Vantrel::Platform::Gtk
