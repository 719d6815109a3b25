#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Platform {

// The desktop's top-level windows, of every process.
class WindowList {
  public:
    static std::unique_ptr<WindowList> Create();
    virtual ~WindowList() = default;

    // The captions that are not blank, in the system's enumeration order.
    virtual std::vector<std::string> Captions() = 0;
};

} // namespace Vantrel::Platform
