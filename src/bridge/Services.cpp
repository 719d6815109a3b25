/*
 * Gives handlers the main form's native handle, or nullptr while the context holds no form.
 */
#include "bridge/Services.hpp"

#include "platform/FormWindows.hpp"

namespace Vantrel::Bridge {

Platform::NativeWindowHandle MainWindowHandle(const TBridgeContext& context) {
    return context.MainForm != nullptr ? context.MainForm->Handle() : nullptr;
}

} // namespace Vantrel::Bridge
