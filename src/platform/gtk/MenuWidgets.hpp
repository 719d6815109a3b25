#pragma once

#include "platform/MenuItem.hpp"
#include "platform/gtk/MenuImages.hpp"

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>

namespace Vantrel::Platform::Gtk {

// Fills a menu bar or a pop-up menu with the menu's items: captions with
// their access keys, separators, images and sub-menus; disabled items are
// insensitive, and so drawn grey with their image. A command item's
// activation calls `clicked` with its tag, which must outlive the widgets.
void FillMenuShell(GtkMenuShell* shell, const TMenuItem& parent, const DecodedMenuImages& images,
                   int scale, const std::function<void(std::int32_t)>& clicked);

// Destroys every item of a menu bar or pop-up menu.
void ClearMenuShell(GtkMenuShell* shell);

} // namespace Vantrel::Platform::Gtk
