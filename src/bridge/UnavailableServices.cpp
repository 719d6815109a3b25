/*
 * Fills nine service pointers with objects that refuse the work, so handlers can dereference them
 * without null checks. How a refusal travels depends on the return type: methods that can carry a
 * SystemError return one, and those returning nothing or plain data throw std::runtime_error. The
 * yes-or-no queries Available and Visible simply answer false. UnavailableServices assembles the
 * set and hands its ownership to the caller.
 */
#include "bridge/BridgeContext.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/DesktopShell.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/NativeMenus.hpp"
#include "platform/Notifications.hpp"
#include "platform/Registry.hpp"
#include "platform/SystemPower.hpp"
#include "platform/TrayIcon.hpp"
#include "platform/WindowList.hpp"

#include <stdexcept>

namespace Vantrel::Bridge {

namespace {

// Each answers in the words the handlers have always answered without one.

using Platform::NativeWindowHandle;
using Platform::Result;
using Platform::SystemError;

class TNoFileDialogs final : public Platform::FileDialogs {
  public:
    Platform::DialogChoice OpenFile(NativeWindowHandle,
                                    const Platform::FileDialogOptions&) override {
        return Missing;
    }
    Platform::DialogChoice SaveFile(NativeWindowHandle, const Platform::FileDialogOptions&,
                                    bool) override {
        return Missing;
    }
    Platform::DialogChoice SelectFolder(NativeWindowHandle, const std::string&) override {
        return Missing;
    }

  private:
    // One constant error serves all three dialogs; each return converts it to a DialogChoice, so a
    // page sees an error and not a cancelled dialog.
    const SystemError Missing{"Not available here: file dialogs"};
};

class TNoRegistry final : public Platform::Registry {
  public:
    // Even the existence checks fail instead of answering false, which would claim that the key or
    // value had been looked for.
    Result<bool> KeyExists(std::string_view) override { return Missing; }
    Result<bool> WriteString(std::string_view, std::string_view, std::string_view) override {
        return Missing;
    }
    // An empty optional would not do here: ReadRegistryString turns that into a successful empty
    // string.
    Result<std::optional<Platform::RegistryValue>> ReadValue(std::string_view,
                                                             std::string_view) override {
        return Missing;
    }
    Result<bool> ValueExists(std::string_view, std::string_view) override { return Missing; }
    Result<bool> DeleteValue(std::string_view, std::string_view) override { return Missing; }
    Result<bool> DeleteKey(std::string_view) override { return Missing; }

  private:
    const SystemError Missing{"The registry is not available"};
};

class TNoNotifications final : public Platform::Notifications {
  public:
    // SystemNotification asks this first and answers false, so the error from Show is met only by
    // callers that skip the question.
    bool Available() override { return false; }
    Result<void> Show(const std::string&, const std::string&, const std::string&) override {
        return SystemError{"Not available here: notifications"};
    }
};

// Shared by the throwing methods and SetMenu, so both ways of failing use the same words.
constexpr char NoTrayIcon[] = "The application has no tray icon";

class TNoTrayIcon final : public Platform::TrayIcon {
  public:
    // Throwing is the only way to refuse from a void method; a silent return would let
    // TrayMenuShowIcon answer true.
    void Show() override { throw std::runtime_error(NoTrayIcon); }
    void Hide() override { throw std::runtime_error(NoTrayIcon); }
    bool Visible() const override { return false; }
    // SetMenuItems calls this after rebuilding the tree, so the page gets the error although the
    // context keeps the new items, and a later update can still find them.
    Result<void> SetMenu(const Platform::TMenu&) override { return SystemError{NoTrayIcon}; }
};

constexpr char NoMenuBar[] = "The window has no menu bar";

class TNoMenuBar final : public Platform::NativeMenus {
  public:
    // MainMenuSetItems attaches the bar before it builds anything, so with non-empty items the
    // call ends here and the stored tree stays as it was.
    void AttachBar() override { throw std::runtime_error(NoMenuBar); }
    Result<void> SetMenu(const Platform::TMenu&) override { return SystemError{NoMenuBar}; }
};

class TNoSystemPower final : public Platform::SystemPower {
  public:
    // EndSession turns this into a failure answer; the text has no trailing stop or blank, so
    // trimming leaves it unchanged.
    Result<void> End(Platform::SessionEnd) override {
        return SystemError{"Ending the session is not available"};
    }
};

class TNoWindowList final : public Platform::WindowList {
  public:
    // An empty list would read as a desktop without windows, hence the exception.
    std::vector<std::string> Captions() override {
        throw std::runtime_error("Not available here: window list");
    }
};

class TNoCommandRunner final : public Platform::CommandRunner {
  public:
    // Returning empty text would look like a command that ran and printed nothing.
    std::string RunCapturingOutput(const std::string&, const std::string&,
                                   Platform::CommandWindow) override {
        throw std::runtime_error("Not available here: commands");
    }
};

class TNoDesktopShell final : public Platform::DesktopShell {
  public:
    Result<void> Open(const std::string&, const std::string&, NativeWindowHandle) override {
        return Missing;
    }
    Result<void> ShowItem(const std::string&, NativeWindowHandle) override { return Missing; }

  private:
    const SystemError Missing{"Not available here: desktop shell"};
};

} // namespace

// Each pointer assigned here is non-null, so a caller can replace single services and leave the
// rest refusing.
TBridgeServices UnavailableServices() {
    TBridgeServices services;
    services.FileDialogs = std::make_unique<TNoFileDialogs>();
    services.Registry = std::make_unique<TNoRegistry>();
    services.Notifications = std::make_unique<TNoNotifications>();
    services.TrayIcon = std::make_unique<TNoTrayIcon>();
    services.MainMenu = std::make_unique<TNoMenuBar>();
    services.SystemPower = std::make_unique<TNoSystemPower>();
    services.WindowList = std::make_unique<TNoWindowList>();
    services.CommandRunner = std::make_unique<TNoCommandRunner>();
    services.Shell = std::make_unique<TNoDesktopShell>();
    return services;
}

} // namespace Vantrel::Bridge
