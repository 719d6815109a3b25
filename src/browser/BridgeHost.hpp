#pragma once

// The bridge's side of the browser control: answers and event scripts go
// to the page through the control, and the page's web messages reach the
// bridge module as plain text.

#include "bridge/BridgeHost.hpp"
#include "bridge/BrowserExternalModule.hpp"
#include "browser/EdgeEx.hpp"

#include <string>

namespace Vantrel::Browser {

class TEdgeBrowserBridgeHost final : public Bridge::IBridgeHost {
  public:
    explicit TEdgeBrowserBridgeHost(TCustomEdgeBrowser& browser) : browser_(browser) {}
    void PostWebMessageAsJson(const std::string& json) override;
    void ExecuteScript(const std::string& script) override;
    double ZoomFactor() override;
    void SetZoomFactor(double factor) override;

  private:
    TCustomEdgeBrowser& browser_;
};

// Makes `module` the receiver of the control's web messages: each message's
// JSON text and the address of the document that posted it, copied out of
// the event's arguments. The module must outlive the control's events.
void ConnectWebMessages(TCustomEdgeBrowser& browser, Bridge::TBrowserExternalModule& module);

} // namespace Vantrel::Browser
