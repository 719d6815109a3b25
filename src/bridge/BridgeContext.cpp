#include "bridge/BridgeContext.hpp"

#include "platform/CommandRunner.hpp"
#include "platform/DesktopShell.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/NativeMenus.hpp"
#include "platform/Notifications.hpp"
#include "platform/Registry.hpp"
#include "platform/SystemPower.hpp"
#include "platform/TrayIcon.hpp"
#include "platform/WindowList.hpp"

namespace Vantrel::Bridge {

// Defined here, where the service types are complete.
TBridgeServices::TBridgeServices() = default;
TBridgeServices::TBridgeServices(TBridgeServices&&) noexcept = default;
TBridgeServices& TBridgeServices::operator=(TBridgeServices&&) noexcept = default;
TBridgeServices::~TBridgeServices() = default;

namespace {

class TNoPage final : public IBridgeHost {
  public:
    void PostWebMessageAsJson(const std::string&) override {}
    void ExecuteScript(const std::string&) override {}
    double ZoomFactor() override { return 1.0; }
    void SetZoomFactor(double) override {}
};

} // namespace

TBridgeContext::TBridgeContext() {
    static TNoPage noPage;
    Host = &noPage;
}

void TBridgeContext::FireEvent(const std::string& script) {
    Host->ExecuteScript(script);
}

} // namespace Vantrel::Bridge
