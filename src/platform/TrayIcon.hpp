#pragma once

#include "platform/MenuItem.hpp"
#include "platform/SystemResult.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Platform {

// The application's icon in the desktop's notification area, with a pop-up
// menu drawn from a menu tree, hidden until shown. A left click on the icon
// reports itself; a right click opens the menu at the pointer, also when it
// is empty. Events arrive on the UI thread.
class TrayIcon {
  public:
    struct Events {
        std::function<void()> iconClicked;
        std::function<void(std::int32_t tag)> menuItemClicked;
    };

    // `tooltip` is shown when the pointer rests on the icon.
    static std::unique_ptr<TrayIcon> Create(Events events, std::string tooltip);
    virtual ~TrayIcon() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // As NativeMenus::SetMenu.
    virtual Result<void> SetMenu(const TMenu& menu) = 0;
};

} // namespace Vantrel::Platform
