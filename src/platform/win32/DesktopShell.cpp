/*
 * Opens files and shows them in Explorer by passing both requests to ShellOpen; callers reach the
 * class only through the DesktopShell pointer that Create returns.
 */
#include "platform/DesktopShell.hpp"

#include "platform/Process.hpp"

namespace Vantrel::Platform {

namespace {

class WindowsShell : public DesktopShell {
  public:
    Result<void> Open(const std::string& path, const std::string& arguments,
                      NativeWindowHandle owner) override {
        return ShellOpen(path, arguments, owner);
    }

    // The quotes keep a path with spaces whole: C:\a b\c.txt is passed as /select, "C:\a b\c.txt".
    Result<void> ShowItem(const std::string& path, NativeWindowHandle owner) override {
        // Explorer opens the item's folder with the item selected.
        return ShellOpen("explorer.exe", "/select, \"" + path + "\"", owner);
    }
};

} // namespace

std::unique_ptr<DesktopShell> DesktopShell::Create() {
    return std::make_unique<WindowsShell>();
}

} // namespace Vantrel::Platform
