#pragma once

#include "engine/ComPtr.hpp"

#include <gio/gio.h>

namespace Vantrel::Engine::WebKitGtk {

// A GInputStream reading a response's IStream as WebKit asks for more, so a
// large body is never copied into memory whole. WebKit reads it on GIO's
// worker threads, one read at a time; the stream holds its own reference.
GInputStream* NewComInputStream(ComPtr<IStream> stream);

} // namespace Vantrel::Engine::WebKitGtk
