#pragma once

// Unit Vantrel.Shared.BrowserForm: the borderless form that fills the main
// window's client area and holds the browser control. It configures the
// browser once it exists, adds the page scripts to every document, serves
// the pages' file requests, opens file links that ask for a new window in a
// further instance, and shows a thin busy bar until the first page loaded.

#include "browser/EdgeEx.hpp"
#include "platform/FormWindows.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel::Archive {
class TZipArchive;
}

namespace Vantrel::Browser {

// The script added to every document: a carriage return before each piece,
// the page-side object, the two listeners that keep dropped files from
// replacing the page, and the application's own script unless it is blank.
std::string DocumentCreatedScript(std::string_view pageObject, std::string_view webviewJavascript);

// The parameters that start a further instance on `url`.
std::string FurtherInstanceParameters(const std::string& appId, const std::string& url);

class TBrowserForm {
  public:
    // Creates the form inside `parent` and its browser control, which starts
    // creating the browser in the background.
    explicit TBrowserForm(Platform::NativeWindowHandle parent);
    TBrowserForm(const TBrowserForm&) = delete;
    TBrowserForm& operator=(const TBrowserForm&) = delete;
    // Frees the browser control, which closes the browser.
    ~TBrowserForm();

    // Configuration, read when the browser has been created. Set them right
    // after construction, before the UI thread runs posted work again.
    const Archive::TZipArchive* ExeZip = nullptr;
    bool IsRuntime = false;
    std::string RuntimeAppID;
    bool WithExternal = false;
    std::string AppDirName;
    // The folder of the running executable, with its trailing delimiter.
    std::string AppDirPath;
    bool AllowDebug = false;
    bool AllowZoom = false;
    std::string WebviewJavascript;
    bool AllowContextMenu = false;
    std::string StartPageURL;
    bool HandleRequests = false;
    // The browser could not be created: told once, with the engine's error,
    // after the busy bar has gone.
    std::function<void(HRESULT)> OnCreationFailed;

    TEdgeBrowser& EdgeBrowser() { return *FEdgeBrowser; }
    bool BusyBarVisible() const { return FPane->BusyBarVisible(); }
    // Position and size within the parent, for parents that do not lay
    // their children out themselves.
    void SetBounds(int left, int top, int width, int height);

    void InjectDocumentScripts();

  private:
    void EdgeBrowserCreateWebViewCompleted(TCustomEdgeBrowser& Sender, HRESULT AResult);
    void EdgeBrowserNavigationCompleted(TCustomEdgeBrowser& Sender, bool IsSuccess,
                                        TOleEnum WebErrorStatus);
    void EdgeBrowserNewWindowRequested(TCustomEdgeBrowser& Sender,
                                       TNewWindowRequestedEventArgs& Args);
    void EdgeBrowserPermissionRequested(TCustomEdgeBrowser& Sender,
                                        TPermissionRequestedEventArgs& Args);
    void EdgeBrowserProcessFailed(TCustomEdgeBrowser& Sender, TOleEnum ProcessFailedKind);
    void EdgeBrowserWebResourceRequested(TCustomEdgeBrowser& Sender,
                                         TWebResourceRequestedEventArgs& Args);

    std::unique_ptr<Platform::BrowserPane> FPane;
    std::unique_ptr<TEdgeBrowser> FEdgeBrowser;
    // The browser area's size, once the pane has given it.
    std::optional<std::pair<int, int>> FContentSize;
};

} // namespace Vantrel::Browser
