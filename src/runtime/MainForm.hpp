#pragma once

// Unit Vantrel.Runtime.MainForm: the application's main window. It holds the
// browser form over its whole client area and the bridge module that answers
// the page's calls, takes its looks from the project settings, and lets the
// page decide whether it may close.

#include "bridge/BrowserExternalModule.hpp"
#include "browser/BrowserForm.hpp"
#include "platform/FolderWatch.hpp"
#include "platform/FormWindows.hpp"
#include "runtime/BridgeHost.hpp"
#include "runtime/ExeZipLoader.hpp"
#include "shared/Win11Forms.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Archive {
class TFolderArchive;
class TMemIniFile;
class TZipArchive;
} // namespace Vantrel::Archive

namespace Vantrel::Runtime {

class TMainForm : public Shared::TForm {
  public:
    // `startup` is what start-up found, its archive and settings outliving
    // the window; `arguments` are the command-line arguments after the
    // program. With an app folder in place of the archive (`vtlpack run`)
    // the developer tools are on, and every change in the folder loads the
    // page again.
    TMainForm(TStartupValues startup, std::vector<std::string> arguments);
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;
    ~TMainForm() override;

    void Show();
    // Asks to close, as the close box does.
    void Close();

    Platform::TopLevelWindow& Window() { return *FWindow; }
    // Both exist until the window has closed.
    Browser::TBrowserForm* BrowserForm() { return FBrowserForm.get(); }
    Bridge::TBrowserExternalModule* BrowserExternalModule() { return FBrowserExternalModule.get(); }

    // The window has closed: the application ends.
    std::function<void()> OnClosed;

  protected:
    Vantrel::Platform::NativeWindowHandle WindowHandle() const override;

  private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void EdgeBrowserDocumentTitleChanged(Browser::TCustomEdgeBrowser& Sender,
                                         const std::string& ADocumentTitle);
    void BrowserExternalModuleAppCloseRequest();
    // No browser, so no page to ask: says why, and the window closes.
    void BrowserCreationFailed(HRESULT result);
    // The system's services for the bridge; the clicks of the menu bar and
    // the tray icon the page's menus are drawn in, and of its notifications,
    // go to the page.
    Bridge::TBridgeServices CreateBridgeServices();
    void WithBridge(const std::function<void(Bridge::TBridgeContext&)>& work);
    void WatchAppFolder();
    void AppFolderChanged(const std::string& changedPath);

    TStartupValues FStartup;
    std::vector<std::string> FArguments;
    bool FCanClose = false;
    std::unique_ptr<Platform::TopLevelWindow> FWindow;
    std::unique_ptr<Browser::TBrowserForm> FBrowserForm;
    std::unique_ptr<Bridge::TBrowserExternalModule> FBrowserExternalModule;
    std::unique_ptr<TEdgeBrowserBridgeHost> FBridgeHost;
    std::unique_ptr<Platform::FolderWatch> FAppFolderWatch;
    // Work posted to the UI thread checks it, since the window may be gone.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace Vantrel::Runtime
