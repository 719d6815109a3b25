#pragma once

#include "platform/MenuItem.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace Vantrel::Platform {

// The application's icon in the desktop's notification area, with a pop-up
// menu drawn from a menu tree. Events arrive on the UI thread.
class TrayIcon {
  public:
    struct Events {
        std::function<void()> iconClicked;
        std::function<void(std::int32_t tag)> menuItemClicked;
    };

    static std::unique_ptr<TrayIcon> Create(Events events);
    virtual ~TrayIcon() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual void SetMenu(const TMenu& menu) = 0;
};

} // namespace Vantrel::Platform
