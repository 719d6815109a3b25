#pragma once

#include "bridge/BridgeContext.hpp"
#include "platform/NativeWindowHandle.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// What handlers share to reach the system through the context.
namespace Vantrel::Bridge {

// The service, or an error the call is answered with when the bridge runs
// without it.
template <typename Service>
Service& RequireService(const std::unique_ptr<Service>& service, std::string_view name) {
    if (!service) {
        throw std::runtime_error("Not available here: " + std::string(name));
    }
    return *service;
}

// The main window that dialogs and programs the page starts belong to;
// nullptr before there is one.
Platform::NativeWindowHandle MainWindowHandle(const TBridgeContext& context);

} // namespace Vantrel::Bridge
