/*
 * Runs the application's main window: the browser that shows the app's pages, the bridge that
 * serves those pages, and the rules for closing. The window is made first, then the browser inside
 * it, then the bridge on top of both; teardown frees the bridge before the browser. Clicks and
 * notifications reach the bridge only while it exists. Closing is an exchange: an attempt is put
 * to the page by script, and a close request from the page then permits it. Work that must wait
 * for a callback to return is posted to the UI thread and first checks a shared flag, since the
 * form may be gone by then.
 */
#include "runtime/MainForm.hpp"

#include "archive/MemIniFile.hpp"
#include "archive/ZipArchive.hpp"
#include "bridge/MainMenu.hpp"
#include "bridge/System.hpp"
#include "bridge/TrayMenu.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/DesktopShell.hpp"
#include "platform/ErrorMessageBox.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/NativeMenus.hpp"
#include "platform/Notifications.hpp"
#include "platform/Registry.hpp"
#include "platform/SystemPower.hpp"
#include "platform/TrayIcon.hpp"
#include "platform/UiThread.hpp"
#include "platform/WindowList.hpp"
#include "runtime/ExeZipLoader.hpp"
#include "runtime/LocalizedMessages.hpp"
#include "runtime/MainWindowSettings.hpp"
#include "shared/Paths.hpp"

#include <cstdio>

namespace Vantrel::Runtime {

namespace {
// Name of the archive entry whose content becomes the browser form's WebviewJavascript. It is read
// only when there is an archive.
constexpr char WebviewJavascriptEntry[] = "vtl-webviewjs";
// Runs in the page at an attempt to close the window, unless another document is showing. It
// relies on the page having a vtl.events object.
constexpr char CloseQueryScript[] = "vtl.events.onCloseQuery();";
} // namespace

// The callbacks hold this, so the form must stay at one address while the window can call them.
// The resize callback tests FBrowserForm because the window exists before FormCreate makes the
// browser, and still exists after FormClose has freed it.
TMainForm::TMainForm(TStartupValues startup, std::vector<std::string> arguments)
    : FStartup(std::move(startup)), FArguments(std::move(arguments)) {
    FWindow = Platform::TopLevelWindow::Create({
        [this] { return FormCloseQuery(); },
        [this] { FormClose(); },
        [this](int width, int height) {
            if (FBrowserForm) {
                FBrowserForm->SetBounds(0, 0, width, height);
            }
        },
    });
    CreateWnd();
    FormCreate();
}

// The flag is cleared first so that tasks already posted, which hold their own copy of FAlive, do
// nothing when they run later. The resets follow the order in FormClose and have no effect if the
// window was closed before.
TMainForm::~TMainForm() {
    *FAlive = false;
    FAppFolderWatch.reset();
    FBrowserExternalModule.reset();
    FBrowserForm.reset();
}

Vantrel::Platform::NativeWindowHandle TMainForm::WindowHandle() const {
    return FWindow ? FWindow->Handle() : nullptr;
}

// Needs FWindow and a non-null AppIni; AppZip and AppFolder may each be null and are tested before
// use. The order matters: the bridge is built on the browser form, and the folder watch starts
// last, when there is a browser to reload.
void TMainForm::FormCreate() {
    FCanClose = false;
    const Archive::TMemIniFile& ini = *FStartup.AppIni;
    const TMainWindowSettings read = ReadMainWindowSettings(ini);
    // The work area is chosen by the bounds as read, and only the fitted copy is used from here
    // on.
    const TMainWindowSettings settings = FitToWorkArea(read, Platform::WorkAreaNear(read.Bounds));

    Browser::TBrowserFormSettings formSettings;
    formSettings.ExeZip = FStartup.AppZip;
    formSettings.AppFolder = FStartup.AppFolder;
    formSettings.IsRuntime = true;
    formSettings.AppDirName = FStartup.AppZipDir;
    formSettings.HandleRequests = true;
    formSettings.RuntimeAppID = FStartup.AppID;
    formSettings.WithExternal = true;
    // An app run from a folder can be debugged whatever its settings say; a packaged one needs
    // AllowDebug.
    formSettings.AllowDebug = settings.AllowDebug || FStartup.AppFolder != nullptr;
    formSettings.AllowZoom = settings.AllowZoom;
    formSettings.AllowContextMenu = settings.AllowContextMenu;
    // Start-up lets no instance this far without the password typed or
    // vouched for.
    formSettings.AppPassword = ini.ReadString(SettingsSection, "Password", "");
    if (FStartup.AppZip != nullptr) {
        FStartup.AppZip->ExtractToString(WebviewJavascriptEntry, formSettings.WebviewJavascript);
    }
    formSettings.StartPageURL = StartPageUrl(FArguments, FStartup.AppID, FStartup.AppIndexHtml);
    formSettings.Loader = FStartup.BrowserLoader;
    // The settings are moved into the form here, so later code must not read formSettings. That is
    // why the bridge below takes AppDirPath from the form.
    FBrowserForm =
        std::make_unique<Browser::TBrowserForm>(FWindow->ClientHandle(), std::move(formSettings));
    Browser::TBrowserForm& browserForm = *FBrowserForm;
    browserForm.OnCreationFailed = [this](HRESULT result) { BrowserCreationFailed(result); };
    browserForm.EdgeBrowser().OnDocumentTitleChanged = [this](auto& sender,
                                                              const std::string& title) {
        EdgeBrowserDocumentTitleChanged(sender, title);
    };

    FBridgeHost = std::make_unique<TEdgeBrowserBridgeHost>(browserForm);
    // FArguments leaves out the program, so its path is put in front: {"ID", "URL"} becomes {path,
    // "ID", "URL"}.
    std::vector<std::string> commandLine = {Platform::CurrentExecutablePath()};
    commandLine.insert(commandLine.end(), FArguments.begin(), FArguments.end());
    // CreateBridgeServices runs before FBrowserExternalModule is assigned. A service callback
    // arriving that early finds no module in WithBridge and is ignored.
    FBrowserExternalModule = std::make_unique<Bridge::TBrowserExternalModule>(
        Bridge::TBridgeContext(*FBridgeHost, *FWindow,
                               {
                                   .ProjectINI = ini,
                                   .ExeZip = FStartup.AppZip,
                                   .AppFolder = FStartup.AppFolder,
                                   .AppDirPath = browserForm.AppDirPath,
                                   .CommandLine = std::move(commandLine),
                               },
                               CreateBridgeServices()));
    Bridge::TBridgeContext& context = FBrowserExternalModule->Context;
    context.OnAppCloseRequest = [this] { BrowserExternalModuleAppCloseRequest(); };
    context.InFullscreen = settings.FullScreen;
    // Comes after the context has its close handler and full-screen state, so no message from the
    // page can meet a half-prepared context.
    ConnectWebMessages(browserForm, *FBrowserExternalModule);

    FWindow->SetCaption(FStartup.AppName);
    Platform::SetApplicationTitle(FStartup.AppName);
    ApplyMainWindowSettings(*FWindow, settings);
    if (FStartup.AppFolder != nullptr) {
        WatchAppFolder();
    }
}

void TMainForm::WatchAppFolder() {
    const std::string program = Shared::Paths::ExtractFileName(Platform::CurrentExecutablePath());
    Platform::Result<std::unique_ptr<Platform::FolderWatch>> watch = Platform::FolderWatch::Start(
        FStartup.AppFolder->Folder(), [this](const std::string& path) { AppFolderChanged(path); });
    // A failed watch costs only the automatic reload: the reason goes to stderr, FAppFolderWatch
    // stays empty and the app runs on.
    if (!watch) {
        std::fprintf(stderr, "%s: the page will not reload by itself: %s\n", program.c_str(),
                     watch.ErrorMessage().c_str());
        return;
    }
    FAppFolderWatch = std::move(watch.Value());
}

void TMainForm::AppFolderChanged(const std::string& changedPath) {
    // The browser is freed when the window closes, so a change reported without one is ignored.
    if (!FBrowserForm) {
        return;
    }
    std::fprintf(stderr, "%s: %s changed, reloading\n",
                 Shared::Paths::ExtractFileName(Platform::CurrentExecutablePath()).c_str(),
                 changedPath.c_str());
    std::fflush(stderr);
    FBrowserForm->ReloadAppPages();
}

// The work runs before this returns, which is why a caller's lambda may capture a local by
// reference, as the notification handler does with name. The context must not be kept beyond the
// call.
void TMainForm::WithBridge(const std::function<void(Bridge::TBridgeContext&)>& work) {
    // The services live in the bridge's context, so a click can only come
    // while it exists; it is gone, though, once the window has closed.
    if (FBrowserExternalModule) {
        work(FBrowserExternalModule->Context);
    }
}

Bridge::TBridgeServices TMainForm::CreateBridgeServices() {
    Bridge::TBridgeServices services;
    services.Registry = Platform::Registry::Create();
    services.SystemPower = Platform::SystemPower::Create();
    services.Notifications = Platform::Notifications::Create([this](const std::string& name) {
        WithBridge([&name](Bridge::TBridgeContext& context) {
            Bridge::NotificationCenterReceiveLocalNotification(context, name);
        });
    });
    services.MainMenu =
        Platform::NativeMenus::Create(FWindow->Handle(), [this](std::int32_t itemId) {
            WithBridge([itemId](Bridge::TBridgeContext& context) {
                Bridge::MainMenuItemClick(context, itemId);
            });
        });
    // The tray's tooltip is the application's title before the project's
    // name replaces it: the executable's name up to its first dot.
    const std::string fileName = Shared::Paths::ExtractFileName(Platform::CurrentExecutablePath());
    // For "my.app.exe" the tooltip is "my". Without a dot, find returns npos and substr keeps the
    // whole name.
    services.TrayIcon = Platform::TrayIcon::Create(
        {
            [this] {
                WithBridge([](Bridge::TBridgeContext& context) { Bridge::TrayIconClick(context); });
            },
            [this](std::int32_t itemId) {
                WithBridge([itemId](Bridge::TBridgeContext& context) {
                    Bridge::TrayMenuItemClick(context, itemId);
                });
            },
        },
        fileName.substr(0, fileName.find('.')));
    services.FileDialogs = Platform::FileDialogs::Create();
    services.CommandRunner = Platform::CommandRunner::Create();
    services.WindowList = Platform::WindowList::Create();
    services.Shell = Platform::DesktopShell::Create();
    return services;
}

void TMainForm::Show() {
    FWindow->Show();
}

void TMainForm::Close() {
    FWindow->Close();
}

bool TMainForm::FormCloseQuery() {
    // Only the app's own page decides: a foreign page, an error page or a
    // window at a foreign address cannot keep the window open.
    if (FBrowserForm && FBrowserForm->ShowsOtherDocument()) {
        return true;
    }
    // The answer is taken before the script runs, so a close request set off by the script counts
    // only for the next attempt. A first attempt thus returns false and leaves the window open; if
    // the page then asks to close, FCanClose turns true and the posted Close gets through.
    const bool canClose = FCanClose;
    if (FBrowserForm) {
        FBrowserForm->EdgeBrowser().ExecuteScript(CloseQueryScript);
    }
    return canClose;
}

// The watch goes first so that no change asks a freed browser to reload, and the bridge goes
// before the browser it was built on. OnClosed comes last, so nothing here touches the form after
// the owner has been told.
void TMainForm::FormClose() {
    FAppFolderWatch.reset();
    FBrowserExternalModule.reset();
    FBrowserForm.reset();
    if (OnClosed) {
        OnClosed();
    }
}

void TMainForm::EdgeBrowserDocumentTitleChanged(Browser::TCustomEdgeBrowser&,
                                                const std::string& ADocumentTitle) {
    // Read at each title change. Without the setting, the caption stays the AppName given in
    // FormCreate.
    if (FStartup.AppIni->ReadBool(SettingsSection, "DynamicAppTitle", false)) {
        FWindow->SetCaption(ADocumentTitle);
    }
}

void TMainForm::BrowserCreationFailed(HRESULT result) {
    // With no working browser there is no page to give permission, so it is granted here;
    // otherwise FormCloseQuery could refuse the Close below.
    FCanClose = true;
    // A controller's failure arrives inside the engine's completion, where
    // no modal loop may run.
    Platform::UiThread::Post([this, alive = FAlive, result] {
        if (!*alive) {
            return;
        }
        char code[16];
        // The cast gives %X the unsigned value it expects, as HRESULT is signed. E_FAIL prints as
        // 0x80004005, ten characters and a terminator, which fits the 16 bytes.
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
        Platform::ShowErrorMessageBox(GetLocalizedMessage(lmErrorTitle),
                                      std::string(Browser::SFailedToCreateEdgeBrowser) + " (" +
                                          code + "). " + GetLocalizedMessage(lmCannotContinue));
        FWindow->Close();
    });
}

void TMainForm::BrowserExternalModuleAppCloseRequest() {
    // Set at once, not in the posted task, so a close by the user in between is allowed too. The
    // permission is not withdrawn afterwards.
    FCanClose = true;
    // The request arrives from inside the bridge's dispatch; closing frees the
    // bridge and the browser, so it happens once that dispatch has returned.
    Platform::UiThread::Post([this, alive = FAlive] {
        if (*alive) {
            FWindow->Close();
        }
    });
}

} // namespace Vantrel::Runtime
