#pragma once

namespace Vantrel::Platform {

// A toolkit window: an HWND on Win32, a GtkWidget* on GTK; nullptr for none.
using NativeWindowHandle = void*;

} // namespace Vantrel::Platform
