#pragma once

#include <string>

namespace Vantrel::Bridge {

// What the bridge needs of the browser it serves: posting answers, running
// event scripts in the page, and the page's zoom.
class IBridgeHost {
  public:
    virtual ~IBridgeHost() = default;
    virtual void PostWebMessageAsJson(const std::string& json) = 0;
    virtual void ExecuteScript(const std::string& script) = 0;
    virtual double ZoomFactor() = 0;
    virtual void SetZoomFactor(double factor) = 0;
};

} // namespace Vantrel::Bridge
