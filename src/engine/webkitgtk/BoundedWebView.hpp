#pragma once

#include <webkit2/webkit2.h>

namespace Vantrel::Engine::WebKitGtk {

// The type of a browser's own web view: a WebKitWebView that takes the area
// its browser gives it (Browser::ViewArea) whenever its container allocates
// it. A container first offers a size of its own choosing (a GtkFixed its
// child's minimum, 1 by 1), and each such size would reach the page as a
// resize that the bounds undo a moment later: WebKit's player pauses a muted
// video that leaves the viewport, and one that leaves and comes back twice
// within a moment is resumed in the paused state and never plays on.
GType BoundedWebViewType();

} // namespace Vantrel::Engine::WebKitGtk
