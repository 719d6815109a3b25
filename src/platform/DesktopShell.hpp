#pragma once

#include "platform/NativeWindowHandle.hpp"
#include "platform/SystemResult.hpp"

#include <memory>
#include <string>

namespace Vantrel::Platform {

// What the desktop does with a file a user double-clicks or asks to see.
class DesktopShell {
  public:
    static std::unique_ptr<DesktopShell> Create();
    virtual ~DesktopShell() = default;

    // A program starts with `arguments` (a command-line text); a document,
    // folder or address opens in its associated program.
    virtual Result<void> Open(const std::string& path, const std::string& arguments,
                              NativeWindowHandle owner) = 0;
    // The file manager shows the item selected in its folder.
    virtual Result<void> ShowItem(const std::string& path, NativeWindowHandle owner) = 0;
};

} // namespace Vantrel::Platform
