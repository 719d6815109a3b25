/*
 * Builds and moves the state that every handler receives. The special members of TBridgeServices
 * live here because destroying a unique_ptr needs its complete type, which the header only
 * forward-declares.
 */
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

#include <utility>

namespace Vantrel::Bridge {

// Defined here, where the service types are complete.
TBridgeServices::TBridgeServices() = default;
TBridgeServices::TBridgeServices(TBridgeServices&&) noexcept = default;
TBridgeServices& TBridgeServices::operator=(TBridgeServices&&) noexcept = default;
TBridgeServices::~TBridgeServices() = default;

// Settings and services arrive by value, so their strings and owned pointers can be moved in. The
// document, archive and folder are only referred to and must outlive the context.
TBridgeContext::TBridgeContext(IBridgeHost& host, Platform::TopLevelWindow& mainForm,
                               TBridgeSettings settings, TBridgeServices services)
    : Host(host), MainForm(mainForm), ProjectINI(settings.ProjectINI), ExeZip(settings.ExeZip),
      AppFolder(settings.AppFolder), AppDirPath(std::move(settings.AppDirPath)),
      CommandLine(std::move(settings.CommandLine)), Services(std::move(services)) {}

void TBridgeContext::FireEvent(const std::string& script) {
    Host.ExecuteScript(script);
}

} // namespace Vantrel::Bridge
