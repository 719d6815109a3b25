#include "bridge/BridgeProtocol.hpp"
#include "bridge/BrowserExternalModule.hpp"

namespace Vantrel::Bridge {

namespace {
// The version pages see; apps test for it, so it stays as published.
constexpr std::string_view RuntimeVersion = "2023.2";
} // namespace

void TBrowserExternalModule::Hello(const std::string& uuid) {
    SendSuccess(uuid, Result::Fixed(RuntimeVersion));
}

void TBrowserExternalModule::IsRuntime(const std::string& uuid) {
    SendSuccess(uuid, Result::Literal(true));
}

} // namespace Vantrel::Bridge
