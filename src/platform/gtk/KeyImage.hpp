#pragma once

#include <span>

namespace Vantrel::Platform::Gtk {

// The key picture (16 by 16 pixels) as PNG bytes.
std::span<const unsigned char> KeyImagePng();

} // namespace Vantrel::Platform::Gtk
