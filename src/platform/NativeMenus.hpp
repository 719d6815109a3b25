#pragma once

#include "platform/MenuItem.hpp"
#include "platform/NativeWindowHandle.hpp"
#include "platform/SystemResult.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace Vantrel::Platform {

// A window's menu bar, drawn from a menu tree. Clicks on command items are
// reported by their tag, on the UI thread.
class NativeMenus {
  public:
    static std::unique_ptr<NativeMenus> Create(NativeWindowHandle window,
                                               std::function<void(std::int32_t tag)> itemClicked);
    virtual ~NativeMenus() = default;

    // Attaches the bar to the window, if it is not yet there.
    virtual void AttachBar() = 0;
    // Replaces the bar's items with the menu's; an empty menu leaves an
    // empty bar. An image the system cannot decode is left out and named in
    // the error; every item is shown all the same.
    virtual Result<void> SetMenu(const TMenu& menu) = 0;
};

} // namespace Vantrel::Platform
