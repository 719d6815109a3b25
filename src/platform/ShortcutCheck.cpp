/*
 * Keeps one shortcut check per top-level window in a map shared by the process and guarded by a
 * mutex. Setting an empty check removes the window's entry.
 */
#include "platform/ControlWindow.hpp"
#include "platform/ShortcutRegistry.hpp"

#include <map>
#include <mutex>

namespace Vantrel::Platform {

namespace {
std::mutex registryMutex;
std::map<NativeWindowHandle, ShortcutCheck>& Registry() {
    static std::map<NativeWindowHandle, ShortcutCheck> registry;
    return registry;
}
} // namespace

void SetShortcutCheck(NativeWindowHandle topLevel, ShortcutCheck check) {
    const std::lock_guard lock(registryMutex);
    if (check) {
        Registry()[topLevel] = std::move(check);
    } else {
        Registry().erase(topLevel);
    }
}

bool OfferShortcutTo(NativeWindowHandle topLevel, const KeyMessage& key) {
    ShortcutCheck check;
    {
        const std::lock_guard lock(registryMutex);
        const auto found = Registry().find(topLevel);
        if (found == Registry().end()) {
            return false;
        }
        // Copied so that the check runs without the lock; it may then call SetShortcutCheck itself
        // without deadlocking.
        check = found->second;
    }
    return check(key);
}

} // namespace Vantrel::Platform
