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
constexpr char WebviewJavascriptEntry[] = "vtl-webviewjs";
constexpr char CloseQueryScript[] = "vtl.events.onCloseQuery();";
} // namespace

TMainForm::TMainForm(TMainFormStartup startup) : FStartup(std::move(startup)) {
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

TMainForm::~TMainForm() {
    *FAlive = false;
    FAppFolderWatch.reset();
    FBrowserExternalModule.reset();
    FBrowserForm.reset();
}

Vantrel::Platform::NativeWindowHandle TMainForm::WindowHandle() const {
    return FWindow ? FWindow->Handle() : nullptr;
}

void TMainForm::FormCreate() {
    FCanClose = false;
    FBrowserExternalModule = std::make_unique<Bridge::TBrowserExternalModule>();

    FBrowserForm = std::make_unique<Browser::TBrowserForm>(FWindow->ClientHandle());
    Browser::TBrowserForm& browserForm = *FBrowserForm;
    browserForm.ExeZip = FStartup.AppZip;
    browserForm.AppFolder = FStartup.AppFolder;
    browserForm.IsRuntime = true;
    browserForm.AppDirName = FStartup.AppZipDir;
    browserForm.HandleRequests = true;
    browserForm.RuntimeAppID = FStartup.AppID;
    browserForm.WithExternal = true;

    const Archive::TMemIniFile& ini = *FStartup.AppIni;
    const TMainWindowSettings read = ReadMainWindowSettings(ini);
    const TMainWindowSettings settings = FitToWorkArea(read, Platform::WorkAreaNear(read.Bounds));
    browserForm.AllowDebug = settings.AllowDebug || FStartup.AppFolder != nullptr;
    browserForm.AllowZoom = settings.AllowZoom;
    browserForm.AllowContextMenu = settings.AllowContextMenu;
    // Start-up lets no instance this far without the password typed or
    // vouched for.
    browserForm.AppPassword = ini.ReadString(SettingsSection, "Password", "");

    browserForm.OnCreationFailed = [this](HRESULT result) { BrowserCreationFailed(result); };

    Browser::TEdgeBrowser& browser = browserForm.EdgeBrowser();
    Bridge::TBrowserExternalModule& module = *FBrowserExternalModule;
    ConnectWebMessages(browserForm, module);
    browser.OnDocumentTitleChanged = [this](auto& sender, const std::string& title) {
        EdgeBrowserDocumentTitleChanged(sender, title);
    };

    FBridgeHost = std::make_unique<TEdgeBrowserBridgeHost>(browserForm);
    Bridge::TBridgeContext& context = module.Context;
    context.Host = FBridgeHost.get();
    context.ProjectINI = FStartup.AppIni;
    context.ExeZip = FStartup.AppZip;
    context.AppFolder = FStartup.AppFolder;
    context.MainForm = FWindow.get();
    context.AppDirPath = browserForm.AppDirPath;
    context.CommandLine = {Platform::CurrentExecutablePath()};
    context.CommandLine.insert(context.CommandLine.end(), FStartup.Arguments.begin(),
                               FStartup.Arguments.end());
    context.OnAppCloseRequest = [this] { BrowserExternalModuleAppCloseRequest(); };
    context.Services.Registry = Platform::Registry::Create();
    context.Services.SystemPower = Platform::SystemPower::Create();
    context.Services.Notifications =
        Platform::Notifications::Create([&context](const std::string& name) {
            Bridge::NotificationCenterReceiveLocalNotification(context, name);
        });
    CreateMenuServices(context);
    context.Services.FileDialogs = Platform::FileDialogs::Create();
    context.Services.CommandRunner = Platform::CommandRunner::Create();
    context.Services.WindowList = Platform::WindowList::Create();
    context.Services.Shell = Platform::DesktopShell::Create();

    if (FStartup.AppZip != nullptr) {
        std::string script;
        FStartup.AppZip->ExtractToString(WebviewJavascriptEntry, script);
        browserForm.WebviewJavascript = std::move(script);
    }

    FWindow->SetCaption(FStartup.AppName);
    Platform::SetApplicationTitle(FStartup.AppName);
    ApplyMainWindowSettings(*FWindow, settings);
    context.InFullscreen = settings.FullScreen;

    browserForm.StartPageURL =
        StartPageUrl(FStartup.Arguments, FStartup.AppID, FStartup.AppIndexHtml);
    if (FStartup.AppFolder != nullptr) {
        WatchAppFolder();
    }
}

void TMainForm::WatchAppFolder() {
    const std::string program = Shared::Paths::ExtractFileName(Platform::CurrentExecutablePath());
    Platform::Result<std::unique_ptr<Platform::FolderWatch>> watch = Platform::FolderWatch::Start(
        FStartup.AppFolder->Folder(), [this](const std::string& path) { AppFolderChanged(path); });
    if (!watch) {
        std::fprintf(stderr, "%s: the page will not reload by itself: %s\n", program.c_str(),
                     watch.ErrorMessage().c_str());
        return;
    }
    FAppFolderWatch = std::move(watch.Value());
}

void TMainForm::AppFolderChanged(const std::string& changedPath) {
    if (!FBrowserForm) {
        return;
    }
    std::fprintf(stderr, "%s: %s changed, reloading\n",
                 Shared::Paths::ExtractFileName(Platform::CurrentExecutablePath()).c_str(),
                 changedPath.c_str());
    std::fflush(stderr);
    FBrowserForm->ReloadAppPages();
}

void TMainForm::CreateMenuServices(Bridge::TBridgeContext& context) {
    context.Services.MainMenu =
        Platform::NativeMenus::Create(FWindow->Handle(), [&context](std::int32_t itemId) {
            Bridge::MainMenuItemClick(context, itemId);
        });
    // The tray's tooltip is the application's title before the project's
    // name replaces it: the executable's name up to its first dot.
    const std::string fileName = Shared::Paths::ExtractFileName(Platform::CurrentExecutablePath());
    context.Services.TrayIcon = Platform::TrayIcon::Create(
        {
            [&context] { Bridge::TrayIconClick(context); },
            [&context](std::int32_t itemId) { Bridge::TrayMenuItemClick(context, itemId); },
        },
        fileName.substr(0, fileName.find('.')));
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
    const bool canClose = FCanClose;
    if (FBrowserForm) {
        FBrowserForm->EdgeBrowser().ExecuteScript(CloseQueryScript);
    }
    return canClose;
}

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
    if (FStartup.AppIni->ReadBool(SettingsSection, "DynamicAppTitle", false)) {
        FWindow->SetCaption(ADocumentTitle);
    }
}

void TMainForm::BrowserCreationFailed(HRESULT result) {
    FCanClose = true;
    // A controller's failure arrives inside the engine's completion, where
    // no modal loop may run.
    Platform::UiThread::Post([this, alive = FAlive, result] {
        if (!*alive) {
            return;
        }
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
        Platform::ShowErrorMessageBox(GetLocalizedMessage(lmErrorTitle),
                                      std::string(Browser::SFailedToCreateEdgeBrowser) + " (" +
                                          code + "). " + GetLocalizedMessage(lmCannotContinue));
        FWindow->Close();
    });
}

void TMainForm::BrowserExternalModuleAppCloseRequest() {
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
