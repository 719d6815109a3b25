#pragma once

#include <webkit2/webkit2.h>

// Downloads are never silent: each asks where to save it, modal over the
// window it started in, proposing its own name in the user's Downloads
// folder, one at a time; a download that starts while the question is open
// is refused. WebKit cannot download from the page scheme, so a download of
// one of the app's files is written from the page handlers' answer.
namespace Vantrel::Engine::WebKitGtk::Downloads {

// Handles the downloads of every web view of `context`.
void Watch(WebKitWebContext* context);

} // namespace Vantrel::Engine::WebKitGtk::Downloads
