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

void TBridgeContext::FireEvent(const std::string& script) {
    if (Host != nullptr) {
        Host->ExecuteScript(script);
    }
}

} // namespace Vantrel::Bridge
