#pragma once

#include "platform/SystemResult.hpp"

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Platform {

// Desktop notifications of this process, with clicks reported by the name
// the notification was shown with.
class Notifications {
  public:
    using ClickHandler = std::function<void(const std::string& name)>;

    // `clicked` runs on the UI thread, never after the object is gone.
    static std::unique_ptr<Notifications> Create(ClickHandler clicked);
    virtual ~Notifications() = default;

    // Whether the desktop offers a notification service now.
    virtual bool Available() = 0;
    // Shows a notification at once.
    virtual Result<void> Show(const std::string& name, const std::string& title,
                              const std::string& body) = 0;
};

} // namespace Vantrel::Platform
