#pragma once

// Unit Vantrel.Shared.BrowserForm: the borderless form that fills the main
// window's client area and holds the browser control. It configures the
// browser once it exists, adds the page scripts to every document, serves
// the pages' file requests, opens file links that ask for a new window in a
// further instance, and shows a thin busy bar until the first page loaded.

#include "browser/EdgeEx.hpp"
#include "browser/PageRequests.hpp"
#include "platform/FormWindows.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Archive {
class TFolderArchive;
class TZipArchive;
} // namespace Vantrel::Archive

namespace Vantrel::Browser {

// The script added to every document: a carriage return before each piece,
// the check that stops it in documents that are not the app's pages, the
// page-side object, the two listeners that keep dropped files from
// replacing the page, and the application's own script unless it is blank.
// `appPagesCheck` is the first piece (AppPagesCheckScript); empty: none.
std::string DocumentCreatedScript(std::string_view pageObject, std::string_view webviewJavascript,
                                  std::string_view appPagesCheck = {});

// A script that throws, and so ends the script it starts, unless it runs in
// the top document of one of `pagePaths` (the archive folder's paths of
// the app's documents) on the app's own address scheme.
std::string AppPagesCheckScript(const std::vector<std::string>& pagePaths);

// The parameters that start a further instance on `url`.
std::string FurtherInstanceParameters(const std::string& appId, const std::string& url);

// The running executable's folder, with its trailing delimiter.
std::string ExecutableFolder();

// How the form serves the app: given whole when it is made, and never
// changed; the browser is configured from it once it has been created.
struct TBrowserFormSettings {
    const Archive::TZipArchive* ExeZip = nullptr;
    // The folder that stands in for the archive (`vtlpack run`), or nullptr.
    const Archive::TFolderArchive* AppFolder = nullptr;
    bool IsRuntime = false;
    std::string RuntimeAppID;
    bool WithExternal = false;
    std::string AppDirName;
    // The folder files beside the executable are served from, with its
    // trailing delimiter.
    std::string AppDirPath = ExecutableFolder();
    bool AllowDebug = false;
    bool AllowZoom = false;
    std::string WebviewJavascript;
    bool AllowContextMenu = false;
    std::string StartPageURL;
    bool HandleRequests = false;
    // The application's password, which was typed for this instance: the
    // further instances it starts get a proof of it and skip the prompt.
    // Empty when the application has none.
    std::string AppPassword;
    // What the browser control creates its browser with.
    TEdgeBrowserLoader Loader;
};

class TBrowserForm {
  public:
    // Creates the form inside `parent` and its browser control, which starts
    // creating the browser in the background.
    TBrowserForm(Platform::NativeWindowHandle parent, TBrowserFormSettings settings);
    TBrowserForm(const TBrowserForm&) = delete;
    TBrowserForm& operator=(const TBrowserForm&) = delete;
    // Frees the browser control, which closes the browser.
    ~TBrowserForm();

    // The settings it was made with, under their own names.
    const Archive::TZipArchive* const ExeZip;
    const Archive::TFolderArchive* const AppFolder;
    const bool IsRuntime;
    const std::string RuntimeAppID;
    const bool WithExternal;
    const std::string AppDirName;
    const std::string AppDirPath;
    const bool AllowDebug;
    const bool AllowZoom;
    const std::string WebviewJavascript;
    const bool AllowContextMenu;
    const std::string StartPageURL;
    const bool HandleRequests;
    const std::string AppPassword;

    // The owner's events, the one part it sets after construction (before
    // the UI thread runs posted work again).
    //
    // The browser could not be created: told once, with the engine's error,
    // after the busy bar has gone.
    std::function<void(HRESULT)> OnCreationFailed;
    // Asks the user where to save a download, proposing `proposedPath`:
    // the chosen path, or nullopt when the user declined. The system's save
    // dialog, modal over the window, unless replaced (tests script it).
    std::function<std::optional<std::string>(const std::string& proposedPath)>
        AskDownloadDestination;

    TEdgeBrowser& EdgeBrowser() { return *FEdgeBrowser; }
    // Whether `address` is one of the app's own pages: an entry of the
    // archive folder. Only those get the page object, the bridge's answers,
    // permissions and the runtime's event scripts.
    bool IsAppPage(std::string_view address) const;
    // Whether the top document is one of the app's own pages: it was loaded
    // from an entry of the archive folder, and stays one through address
    // changes within it (the history API).
    bool ShowsAppPage() const { return FTopDocumentIsAppPage; }
    // Whether the window shows a document, and it is not one of the app's
    // pages (a foreign page, an error page, a file from the disk, or none
    // since the browser's process ended). Before the first document the
    // start page is still to come.
    bool ShowsOtherDocument() const { return FTopDocumentShown && !FTopDocumentIsAppPage; }
    // Whether a web message the top document posted from `address` comes
    // from one of the app's pages; judged when it arrives.
    bool AcceptsMessageFrom(std::string_view address);
    bool BusyBarVisible() const { return FPane->BusyBarVisible(); }
    // Position and size within the parent, for parents that do not lay
    // their children out themselves.
    void SetBounds(int left, int top, int width, int height);

    void InjectDocumentScripts();
    // The app's files changed: the page shown is loaded again, and a
    // document added to the app counts as one of its pages.
    void ReloadAppPages();

    // Starts a further instance of the application at `url`.
    void StartFurtherInstance(const std::string& url) const;

  private:
    void EdgeBrowserCreateWebViewCompleted(TCustomEdgeBrowser& Sender, HRESULT AResult);
    void EdgeBrowserNavigationCompleted(TCustomEdgeBrowser& Sender, bool IsSuccess,
                                        TOleEnum WebErrorStatus);
    void EdgeBrowserNavigationStarting(TCustomEdgeBrowser& Sender,
                                       TNavigationStartingEventArgs& Args);
    void EdgeBrowserFrameNavigationStarting(TCustomEdgeBrowser& Sender,
                                            TNavigationStartingEventArgs& Args);
    void EdgeBrowserSourceChanged(TCustomEdgeBrowser& Sender, bool IsNewDocument);
    void EdgeBrowserContentLoading(TCustomEdgeBrowser& Sender, bool IsErrorPage);
    void RememberShownAppPage(const std::string& address);
    // Where the pages come from.
    TPageSources PageSources() const;
    void EdgeBrowserNewWindowRequested(TCustomEdgeBrowser& Sender,
                                       TNewWindowRequestedEventArgs& Args);
    void EdgeBrowserPermissionRequested(TCustomEdgeBrowser& Sender,
                                        TPermissionRequestedEventArgs& Args);
    void EdgeBrowserProcessFailed(TCustomEdgeBrowser& Sender, TOleEnum ProcessFailedKind);
    void EdgeBrowserWebResourceRequested(TCustomEdgeBrowser& Sender,
                                         TWebResourceRequestedEventArgs& Args);
    void EdgeBrowserDownloadStarting(TCustomEdgeBrowser& Sender, TDownloadStartingEventArgs& Args);
    void RememberNavigationStart(TNavigationStartingEventArgs& Args);

    std::unique_ptr<Platform::BrowserPane> FPane;
    std::unique_ptr<TEdgeBrowser> FEdgeBrowser;
    // The runtime itself asked the browser to go to the start page, and that
    // navigation has not started yet.
    bool FRuntimeNavigationPending = false;
    bool FTopDocumentShown = false;
    bool FTopDocumentIsAppPage = false;
    // The app's pages the window has shown, each address whole: a page that
    // is not the app's may take the window back to one of them, as the Back
    // button would, but to no other app address.
    std::vector<std::string> FShownAppPages;
    // The documents the scripts added to every document take for the app's
    // pages, and the engine's id of those scripts once it has answered.
    std::vector<std::string> FDocumentPaths;
    std::string FDocumentScriptId;
    // The browser area's size, once the pane has given it.
    std::optional<std::pair<int, int>> FContentSize;
    // The engine names neither the document nor the gesture that started a
    // download: a navigation that turns into one announces its address
    // first, and whether the user made it.
    struct TNavigationStart {
        std::string Uri;
        bool UserInitiated = false;
    };
    std::optional<TNavigationStart> FLastNavigationStart;
    // A download is being asked about; any other is refused meanwhile.
    bool FDownloadQuestionOpen = false;
    // The form's lease: work posted out of an engine event, and the
    // engine's completions, hold it and do nothing once the form has gone.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace Vantrel::Browser
