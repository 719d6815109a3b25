#pragma once

#include "platform/ControlWindow.hpp"

namespace Vantrel::Platform {

// Runs the shortcut check registered for `topLevel`; false without one.
bool OfferShortcutTo(NativeWindowHandle topLevel, const KeyMessage& key);

} // namespace Vantrel::Platform
