#pragma once

#include "platform/gtk/GtkHandles.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace Vantrel::Engine::WebKitGtk {

// The web messages posted to a page in one turn of the UI loop, delivered
// in one script evaluation once the turn is over: an evaluation of its own
// for each answer costs the page far more than the answer itself. The page
// object still raises one `message` event per message, in the order posted.
// UI thread only.
class PageMessageQueue {
  public:
    // `view` must outlive the queue; `dispatcherName` is the page object's
    // hidden dispatcher.
    PageMessageQueue(WebKitWebView* view, std::string dispatcherName);
    PageMessageQueue(const PageMessageQueue&) = delete;
    PageMessageQueue& operator=(const PageMessageQueue&) = delete;

    // `json` must be valid JSON text.
    void Post(std::string json);
    // Delivers what waits now, so that whatever the caller sends the page
    // next arrives after it.
    void Flush();
    // Forgets what waits: the document it was posted to is gone, and the
    // next one must not receive it.
    void Discard();

  private:
    static gboolean OnTurnOver(gpointer data);

    WebKitWebView* view_;
    std::string dispatcherName_;
    std::vector<std::string> waiting_;
    Platform::Gtk::SourcePtr flush_;
};

} // namespace Vantrel::Engine::WebKitGtk
