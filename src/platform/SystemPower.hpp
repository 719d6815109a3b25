#pragma once

#include "platform/SystemResult.hpp"

#include <memory>

namespace Vantrel::Platform {

enum class SessionEnd { LogOff, Restart, ShutDown };

// Ending the user's session or the machine's run, forcing other
// applications to close.
class SystemPower {
  public:
    static std::unique_ptr<SystemPower> Create();
    virtual ~SystemPower() = default;

    // Success once the system has accepted the request; it then carries it
    // out on its own.
    virtual Result<void> End(SessionEnd how) = 0;
};

} // namespace Vantrel::Platform
