#pragma once

#include "bridge/BridgeContext.hpp"
#include "platform/NativeWindowHandle.hpp"

// What handlers share to reach the system through the context.
namespace Vantrel::Bridge {

// The main window that dialogs and programs the page starts belong to;
// nullptr before there is one.
Platform::NativeWindowHandle MainWindowHandle(const TBridgeContext& context);

} // namespace Vantrel::Bridge
