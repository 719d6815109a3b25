#pragma once

// Where the bridge meets the browser control: answers and event scripts go
// to the page through the control (event scripts only to the app's own
// pages), and the web messages of the app's pages reach the bridge module as
// plain text. Only the runtime knows both.

#include "bridge/BridgeHost.hpp"
#include "bridge/BrowserExternalModule.hpp"
#include "browser/BrowserForm.hpp"
#include "browser/EdgeEx.hpp"

#include <string>

namespace Vantrel::Runtime {

class TEdgeBrowserBridgeHost final : public Bridge::IBridgeHost {
  public:
    explicit TEdgeBrowserBridgeHost(Browser::TBrowserForm& form) : form_(form) {}
    void PostWebMessageAsJson(const std::string& json) override;
    void ExecuteScript(const std::string& script) override;
    double ZoomFactor() override;
    void SetZoomFactor(double factor) override;

  private:
    Browser::TBrowserForm& form_;
};

// Makes `module` the receiver of the web messages of the form's browser
// that the app's own pages post: each message's JSON text and the address
// of the document that posted it, copied out of the event's arguments.
// The module must outlive the control's events.
void ConnectWebMessages(Browser::TBrowserForm& form, Bridge::TBrowserExternalModule& module);

} // namespace Vantrel::Runtime
