#pragma once

#include "bridge/BridgeHost.hpp"
#include "platform/MenuItem.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {
class TFolderArchive;
class TMemIniFile;
class TZipArchive;
} // namespace Vantrel::Archive

namespace Vantrel::Platform {
class TopLevelWindow;
class FileDialogs;
class Registry;
class Notifications;
class TrayIcon;
class NativeMenus;
class SystemPower;
class WindowList;
class CommandRunner;
class DesktopShell;
} // namespace Vantrel::Platform

namespace Vantrel::Bridge {

// The system services the handlers use; the bridge owns them. None is ever
// missing: the runtime hands in the system's, and a service a bridge is made
// without is one that says it is not available here.
struct TBridgeServices {
    TBridgeServices();
    TBridgeServices(TBridgeServices&&) noexcept;
    TBridgeServices& operator=(TBridgeServices&&) noexcept;
    ~TBridgeServices();

    std::unique_ptr<Platform::FileDialogs> FileDialogs;
    std::unique_ptr<Platform::Registry> Registry;
    std::unique_ptr<Platform::Notifications> Notifications;
    std::unique_ptr<Platform::TrayIcon> TrayIcon;
    std::unique_ptr<Platform::NativeMenus> MainMenu;
    std::unique_ptr<Platform::SystemPower> SystemPower;
    std::unique_ptr<Platform::WindowList> WindowList;
    std::unique_ptr<Platform::CommandRunner> CommandRunner;
    std::unique_ptr<Platform::DesktopShell> Shell;
};

// Every service, each one saying that it is not available here.
TBridgeServices UnavailableServices();

// What start-up found, which the bridge only reads.
struct TBridgeSettings {
    const Archive::TMemIniFile& ProjectINI;
    // The app's archive; nullptr when the app's folder stands in for it.
    const Archive::TZipArchive* ExeZip = nullptr;
    // The folder that stands in for the archive (`vtlpack run`): entries of
    // the app's folder are read from it; nullptr for a packaged app.
    const Archive::TFolderArchive* AppFolder = nullptr;
    // The running executable's folder with its trailing delimiter; relative
    // paths from the page are taken from here.
    std::string AppDirPath = {};
    // The executable's full path, then the arguments it was started with.
    std::vector<std::string> CommandLine = {};
};

// Everything a handler may touch, handed to each one, whole from the start.
// The host, the main window and the settings' archive and document are
// borrowed and outlive every call.
class TBridgeContext {
  public:
    TBridgeContext(IBridgeHost& host, Platform::TopLevelWindow& mainForm, TBridgeSettings settings,
                   TBridgeServices services = UnavailableServices());

    IBridgeHost& Host;
    Platform::TopLevelWindow& MainForm;
    const Archive::TMemIniFile& ProjectINI;
    const Archive::TZipArchive* const ExeZip;
    const Archive::TFolderArchive* const AppFolder;
    const std::string AppDirPath;
    const std::vector<std::string> CommandLine;
    TBridgeServices Services;

    // The one part that changes while the page runs: the bridge's own
    // record of full-screen mode (set at start by the full-screen window
    // style), the page's menus as it last set them, with their images (the
    // menu bar and the tray icon show these), and the owner's event.
    bool InFullscreen = false;
    Platform::TMenu MainMenuItems;
    Platform::TMenu TrayMenuItems;
    std::function<void()> OnAppCloseRequest;

    // Runs an event script in the page without waiting for its result.
    void FireEvent(const std::string& script);
};

} // namespace Vantrel::Bridge
