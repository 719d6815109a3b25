#include "browser/BrowserForm.hpp"

#include "browser/PageAddresses.hpp"
#include "browser/PageRequests.hpp"
#include "engine/Handler.hpp"
#include "engine/Streams.hpp"
#include "engine/WideString.hpp"
#include "platform/EmbeddedResources.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/KnownFolders.hpp"
#include "platform/Process.hpp"
#include "platform/Target.hpp"
#include "platform/UiThread.hpp"
#include "shared/FurtherInstanceProof.hpp"
#include "shared/Paths.hpp"
#include "shared/SysUtils.hpp"
#include "shared/Unicode.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace Vantrel::Browser {

namespace {

constexpr char PageObjectResourceName[] = "VTL_EXTERNAL_JAVASCRIPT";

bool IsBlank(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x20) {
            return false;
        }
    }
    return true;
}

std::string UriOf(ICoreWebView2WebResourceRequest* request) {
    LPWSTR uri = nullptr;
    if (request == nullptr || FAILED(request->get_Uri(&uri))) {
        return {};
    }
    return Engine::TakeEngineString(uri);
}

// The request's Range header, empty when it has none or the engine does not
// tell its headers.
std::string RangeOf(ICoreWebView2WebResourceRequest* request) {
    Engine::ComPtr<ICoreWebView2HttpRequestHeaders> headers;
    if (FAILED(request->get_Headers(headers.Put())) || !headers) {
        return {};
    }
    LPWSTR range = nullptr;
    if (FAILED(headers->GetHeader(Engine::ToWide("Range").c_str(), &range))) {
        return {};
    }
    return Engine::TakeEngineString(range);
}

std::string UriOf(TNavigationStartingEventArgs& args) {
    LPWSTR uri = nullptr;
    if (FAILED(args.ArgsInterface()->get_Uri(&uri))) {
        return {};
    }
    return Engine::TakeEngineString(uri);
}

// The app's pages and the files beside them live at file: addresses.
bool IsAppAddress(std::string_view address) {
    return Shared::Unicode::AsciiStartsWithIgnoringCase(address, "file:");
}

bool Contains(const std::vector<std::string>& addresses, std::string_view address) {
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

std::string DownloadUriOf(ICoreWebView2DownloadStartingEventArgs* args) {
    Engine::ComPtr<ICoreWebView2DownloadOperation> operation;
    LPWSTR uri = nullptr;
    if (FAILED(args->get_DownloadOperation(operation.Put())) || !operation ||
        FAILED(operation->get_Uri(&uri))) {
        return {};
    }
    return Engine::TakeEngineString(uri);
}

// The name the engine gave the download (from the server's answer or the
// address), in the user's Downloads folder.
std::string ProposedDownloadPath(ICoreWebView2DownloadStartingEventArgs* args,
                                 const std::string& uri) {
    LPWSTR enginePath = nullptr;
    std::string name;
    if (SUCCEEDED(args->get_ResultFilePath(&enginePath))) {
        name = Shared::Paths::ExtractFileName(Engine::TakeEngineString(enginePath));
    }
    if (name.empty()) {
        const std::string path = uri.substr(0, uri.find_first_of("?#"));
        name = path.substr(path.find_last_of('/') + 1);
    }
    if (name.empty()) {
        name = "download";
    }
    const std::string folder = Platform::KnownFolderPath(Platform::KnownFolder::Downloads);
    return folder.empty() ? name : Shared::Paths::IncludeTrailingPathDelimiter(folder) + name;
}

// A page that moves within itself on every step of its own would make the
// list of pages shown grow for ever; the oldest give way.
constexpr std::size_t ShownAppPagesKept = 256;

} // namespace

std::string DocumentCreatedScript(std::string_view pageObject, std::string_view webviewJavascript,
                                  std::string_view appPagesCheck) {
    std::string script;
    const auto append = [&script](std::string_view piece) {
        script += '\r';
        script += piece;
    };
    if (!appPagesCheck.empty()) {
        append(appPagesCheck);
    }
    append(pageObject);
    append(R"(window.addEventListener("dragover", function(e){e.preventDefault();},false);)");
    append(R"(window.addEventListener("drop", function(e){e.preventDefault();}, false);)");
    if (!IsBlank(webviewJavascript)) {
        append(webviewJavascript);
    }
    return script;
}

std::string AppPagesCheckScript(const std::vector<std::string>& pagePaths) {
    // The pages live on a scheme of their own, or on Windows at the reserved
    // https origin. The path is read as the page server reads it: "%20" and escaped UTF-8
    // decoded, other escapes kept, letters A to Z compared in any case. A
    // throw at the start of a script ends it before any of its statements
    // ran, so a foreign document gets neither the page object nor the
    // app's script.
    return "if(!function(p){if(window.top!==window||/"
           "^(https?|data|blob|about|javascript|wss?|ftp):$/"
           ".test(location.protocol)&&location.origin!==\"" +
           std::string(WindowsPageOrigin) +
           "\")return false;var n=location.pathname.replace(/^\\//,'')"
           ".replace(/%20/g,' ');try{n=n.replace(/(%[89A-Fa-f][0-9A-Fa-f])+/g,decodeURIComponent)}"
           "catch(e){return false}n=n.replace(/[A-Z]/g,function(c){return c.toLowerCase()});"
           "return p.indexOf(n)>=0}(" +
           nlohmann::json(pagePaths).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
           "))throw new Error(\"window.vtl is only for the app's own pages\");";
}

std::string FurtherInstanceParameters(const std::string& appId, const std::string& url) {
    return Platform::QuoteCommandLineArgument(appId) + " " +
           Platform::QuoteCommandLineArgument(url);
}

std::string ExecutableFolder() {
    return Shared::Paths::ExtractFilePath(Platform::CurrentExecutablePath());
}

TBrowserForm::TBrowserForm(Platform::NativeWindowHandle parent, TBrowserFormSettings settings)
    : ExeZip(settings.ExeZip), AppFolder(settings.AppFolder), IsRuntime(settings.IsRuntime),
      RuntimeAppID(std::move(settings.RuntimeAppID)), WithExternal(settings.WithExternal),
      AppDirName(std::move(settings.AppDirName)), AppDirPath(std::move(settings.AppDirPath)),
      AllowDebug(settings.AllowDebug), AllowZoom(settings.AllowZoom),
      WebviewJavascript(std::move(settings.WebviewJavascript)),
      AllowContextMenu(settings.AllowContextMenu), StartPageURL(std::move(settings.StartPageURL)),
      HandleRequests(settings.HandleRequests), AppPassword(std::move(settings.AppPassword)) {
    FPane = Platform::BrowserPane::Create(parent, {[this](int width, int height) {
                                              FContentSize = {width, height};
                                              if (FEdgeBrowser) {
                                                  FEdgeBrowser->SetBounds(0, 0, width, height);
                                              }
                                          }});
    FEdgeBrowser = std::make_unique<TEdgeBrowser>(std::move(settings.Loader));
    FEdgeBrowser->OnProcessFailed = [this](auto& sender, TOleEnum kind) {
        EdgeBrowserProcessFailed(sender, kind);
    };
    FEdgeBrowser->OnNewWindowRequested = [this](auto& sender, auto& args) {
        EdgeBrowserNewWindowRequested(sender, args);
    };
    FEdgeBrowser->OnCreateWebViewCompleted = [this](auto& sender, HRESULT result) {
        EdgeBrowserCreateWebViewCompleted(sender, result);
    };
    FEdgeBrowser->OnWebResourceRequested = [this](auto& sender, auto& args) {
        EdgeBrowserWebResourceRequested(sender, args);
    };
    FEdgeBrowser->OnNavigationCompleted = [this](auto& sender, bool isSuccess, TOleEnum status) {
        EdgeBrowserNavigationCompleted(sender, isSuccess, status);
    };
    FEdgeBrowser->OnPermissionRequested = [this](auto& sender, auto& args) {
        EdgeBrowserPermissionRequested(sender, args);
    };
    FEdgeBrowser->OnNavigationStarting = [this](auto& sender, auto& args) {
        EdgeBrowserNavigationStarting(sender, args);
    };
    FEdgeBrowser->OnFrameNavigationStarting = [this](auto& sender, auto& args) {
        EdgeBrowserFrameNavigationStarting(sender, args);
    };
    FEdgeBrowser->OnSourceChanged = [this](auto& sender, bool isNewDocument) {
        EdgeBrowserSourceChanged(sender, isNewDocument);
    };
    FEdgeBrowser->OnContentLoading = [this](auto& sender, bool isErrorPage, std::uint64_t) {
        EdgeBrowserContentLoading(sender, isErrorPage);
    };
    FEdgeBrowser->OnDownloadStarting = [this](auto& sender, auto& args) {
        EdgeBrowserDownloadStarting(sender, args);
    };
    AskDownloadDestination = [parent](const std::string& proposedPath) {
        const Platform::DialogChoice choice = Platform::FileDialogs::Create()->SaveFile(
            parent, {"Save File", proposedPath, {}}, true);
        return choice ? choice.Value() : std::nullopt;
    };
    FEdgeBrowser->SetParent(FPane->ContentHandle());
    // A pane that already has its size (Win32 lays it out at once) reports
    // it again only when it changes: the control takes it now.
    if (FContentSize) {
        FEdgeBrowser->SetBounds(0, 0, FContentSize->first, FContentSize->second);
    }
}

TBrowserForm::~TBrowserForm() {
    *FAlive = false;
    FEdgeBrowser.reset();
}

void TBrowserForm::SetBounds(int left, int top, int width, int height) {
    FPane->SetBounds(left, top, width, height);
}

TPageSources TBrowserForm::PageSources() const {
    return {ExeZip, AppDirName, AppDirPath, Platform::IsWindows ? WebView2OpenRangeLimit : 0,
            AppFolder};
}

bool TBrowserForm::IsAppPage(std::string_view address) const {
    return IsArchivePage(address, PageSources());
}

bool TBrowserForm::AcceptsMessageFrom(std::string_view address) {
    if (!FTopDocumentIsAppPage) {
        return false;
    }
    // The address of a page of the app's that moved within itself (the
    // history API) is no entry, but it is the top document's own.
    return IsAppPage(address) || (IsAppAddress(address) && address == FEdgeBrowser->LocationURL());
}

void TBrowserForm::InjectDocumentScripts() {
    ICoreWebView2* webView = FEdgeBrowser->DefaultInterface();
    if (webView == nullptr) {
        return;
    }
    std::string pageObject;
    if (WithExternal) {
        pageObject = Platform::LoadEmbeddedResource(PageObjectResourceName).value_or(std::string());
    }
    FDocumentPaths = ArchiveDocumentPaths(PageSources());
    const Engine::WideString script = Engine::ToWide(
        DocumentCreatedScript(pageObject, WebviewJavascript, AppPagesCheckScript(FDocumentPaths)));
    FDocumentScriptId.clear();
    webView->AddScriptToExecuteOnDocumentCreated(
        script.c_str(),
        Engine::MakeHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            [this, alive = FAlive](HRESULT result, LPCWSTR id) {
                if (*alive && SUCCEEDED(result) && id != nullptr) {
                    FDocumentScriptId = Engine::FromWide(id);
                }
                return S_OK;
            })
            .Get());
}

void TBrowserForm::ReloadAppPages() {
    ICoreWebView2* webView = FEdgeBrowser->DefaultInterface();
    if (webView == nullptr) {
        return;
    }
    if (ArchiveDocumentPaths(PageSources()) != FDocumentPaths) {
        if (!FDocumentScriptId.empty()) {
            webView->RemoveScriptToExecuteOnDocumentCreated(
                Engine::ToWide(FDocumentScriptId).c_str());
        }
        InjectDocumentScripts();
    }
    // Before the first document there is nothing to reload yet: the start
    // page is asked for again, as it is now.
    if (!FTopDocumentShown && !StartPageURL.empty()) {
        FRuntimeNavigationPending = true;
        FEdgeBrowser->Navigate(StartPageURL);
        return;
    }
    webView->Reload();
}

void TBrowserForm::EdgeBrowserCreateWebViewCompleted(TCustomEdgeBrowser& Sender, HRESULT AResult) {
    if (FAILED(AResult)) {
        // No page will come: the busy bar would run for ever.
        FPane->SetBusyBarVisible(false);
        if (OnCreationFailed) {
            OnCreationFailed(AResult);
        }
        return;
    }
    InjectDocumentScripts();
    if (ICoreWebView2Settings* settings = Sender.SettingsInterface()) {
        settings->put_IsScriptEnabled(TRUE);
        settings->put_IsStatusBarEnabled(FALSE);
        settings->put_IsWebMessageEnabled(TRUE);
        settings->put_IsBuiltInErrorPageEnabled(TRUE);
        settings->put_IsZoomControlEnabled(AllowZoom ? TRUE : FALSE);
        settings->put_AreDevToolsEnabled(AllowDebug ? TRUE : FALSE);
        settings->put_AreDefaultContextMenusEnabled(AllowContextMenu ? TRUE : FALSE);
    }
    if (HandleRequests) {
        Sender.AddWebResourceRequestedFilter("*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    }
    if (!StartPageURL.empty()) {
        FRuntimeNavigationPending = true;
        Sender.Navigate(StartPageURL);
    }
}

void TBrowserForm::EdgeBrowserNavigationCompleted(TCustomEdgeBrowser&, bool, TOleEnum) {
    FPane->SetBusyBarVisible(false);
    FTopDocumentShown = true;
}

void TBrowserForm::EdgeBrowserNavigationStarting(TCustomEdgeBrowser&,
                                                 TNavigationStartingEventArgs& Args) {
    RememberNavigationStart(Args);
    if (std::exchange(FRuntimeNavigationPending, false)) {
        return;
    }
    const std::string uri = UriOf(Args);
    if (!IsAppAddress(uri)) {
        return;
    }
    // Our own pages never redirect: a redirect into an app address comes
    // from a server that is not the app's. A document that is not the app's
    // page may take the window back to a page it showed, nowhere else of
    // the app's.
    BOOL redirected = FALSE;
    Args.ArgsInterface()->get_IsRedirected(&redirected);
    if (redirected || (!ShowsAppPage() && !Contains(FShownAppPages, uri))) {
        Args.ArgsInterface()->put_Cancel(TRUE);
    }
}

void TBrowserForm::EdgeBrowserFrameNavigationStarting(TCustomEdgeBrowser&,
                                                      TNavigationStartingEventArgs& Args) {
    RememberNavigationStart(Args);
    // A document that is not the app's page may not frame the app's files.
    if (IsAppAddress(UriOf(Args)) && !ShowsAppPage()) {
        Args.ArgsInterface()->put_Cancel(TRUE);
    }
}

void TBrowserForm::RememberNavigationStart(TNavigationStartingEventArgs& Args) {
    BOOL userInitiated = FALSE;
    Args.ArgsInterface()->get_IsUserInitiated(&userInitiated);
    FLastNavigationStart = TNavigationStart{UriOf(Args), userInitiated != FALSE};
}

void TBrowserForm::EdgeBrowserSourceChanged(TCustomEdgeBrowser&, bool) {
    if (FTopDocumentIsAppPage) {
        RememberShownAppPage(FEdgeBrowser->LocationURL());
    }
}

void TBrowserForm::EdgeBrowserContentLoading(TCustomEdgeBrowser&, bool IsErrorPage) {
    const std::string source = FEdgeBrowser->LocationURL();
    FTopDocumentShown = true;
    FTopDocumentIsAppPage = !IsErrorPage && IsAppPage(source);
    if (FTopDocumentIsAppPage) {
        RememberShownAppPage(source);
    }
}

void TBrowserForm::RememberShownAppPage(const std::string& address) {
    if (!IsAppAddress(address) || Contains(FShownAppPages, address)) {
        return;
    }
    if (FShownAppPages.size() == ShownAppPagesKept) {
        FShownAppPages.erase(FShownAppPages.begin());
    }
    FShownAppPages.push_back(address);
}

void TBrowserForm::EdgeBrowserNewWindowRequested(TCustomEdgeBrowser&,
                                                 TNewWindowRequestedEventArgs& Args) {
    LPWSTR rawUri = nullptr;
    if (FAILED(Args.ArgsInterface()->get_Uri(&rawUri))) {
        return;
    }
    const std::string uri = Engine::TakeEngineString(rawUri);
    if (!IsAppAddress(uri)) {
        return;
    }
    // A further instance only for a page of the app's, asked for by one;
    // anything else of the app's addresses opens nowhere.
    Args.ArgsInterface()->put_Handled(TRUE);
    if (IsAppPage(uri) && ShowsAppPage()) {
        StartFurtherInstance(uri);
    }
}

void TBrowserForm::StartFurtherInstance(const std::string& url) const {
    const std::string program = Platform::CurrentExecutablePath();
    const std::string parameters = FurtherInstanceParameters(RuntimeAppID, url);
    if (AppPassword.empty()) {
        Shared::TSysUtils::ShellExec(program, parameters);
        return;
    }
    Platform::StartProgramWithVariable(
        program, parameters, std::string(Shared::FurtherInstanceProofVariable),
        Shared::MakeFurtherInstanceProof(AppPassword, RuntimeAppID, url));
}

void TBrowserForm::EdgeBrowserPermissionRequested(TCustomEdgeBrowser&,
                                                  TPermissionRequestedEventArgs& Args) {
    // Granted without a prompt only to the application's own pages; any
    // other page gets the browser's own handling.
    LPWSTR rawUri = nullptr;
    if (FAILED(Args.ArgsInterface()->get_Uri(&rawUri))) {
        return;
    }
    if (IsAppPage(Engine::TakeEngineString(rawUri))) {
        Args.ArgsInterface()->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    }
}

void TBrowserForm::EdgeBrowserProcessFailed(TCustomEdgeBrowser& Sender,
                                            TOleEnum ProcessFailedKind) {
    const bool browserGone =
        ProcessFailedKind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
    if (!browserGone &&
        ProcessFailedKind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
        return;
    }
    // No page is left to answer the close query, the bridge or the event
    // scripts until a document of the app's commits again.
    FTopDocumentShown = true;
    FTopDocumentIsAppPage = false;
    if (!browserGone) {
        // The browser lives on with an error page: the page comes back.
        Sender.Refresh();
        return;
    }
    // The web view died with its browser: a new one opens the start page
    // again. Not inside the engine's own event, whose controller the new
    // creation closes.
    Platform::UiThread::Post([this, alive = FAlive] {
        if (*alive) {
            FEdgeBrowser->ReinitializeWebView();
        }
    });
}

void TBrowserForm::EdgeBrowserWebResourceRequested(TCustomEdgeBrowser& Sender,
                                                   TWebResourceRequestedEventArgs& Args) {
    if (!HandleRequests) {
        return;
    }
    ICoreWebView2WebResourceRequestedEventArgs* args = Args.ArgsInterface();
    Engine::ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args->get_Request(request.Put()))) {
        return;
    }
    std::optional<TPageResponse> page =
        ServePageRequest(UriOf(request.Get()), PageSources(), RangeOf(request.Get()));
    ICoreWebView2Environment* environment = Sender.EnvironmentInterface();
    if (!page || environment == nullptr) {
        return;
    }
    Engine::ComPtr<IStream> content = Engine::CreateSourceStream(std::move(page->Body));
    const Engine::WideString reason = Engine::ToWide(page->ReasonPhrase);
    const Engine::WideString headers = Engine::ToWide(page->Headers);
    Engine::ComPtr<ICoreWebView2WebResourceResponse> response;
    environment->CreateWebResourceResponse(content.Get(), page->StatusCode, reason.c_str(),
                                           headers.c_str(), response.Put());
    if (response) {
        args->put_Response(response.Get());
    }
}

void TBrowserForm::EdgeBrowserDownloadStarting(TCustomEdgeBrowser&,
                                               TDownloadStartingEventArgs& Args) {
    ICoreWebView2DownloadStartingEventArgs* args = Args.ArgsInterface();
    const std::string uri = DownloadUriOf(args);
    // A document that is not the app's page downloads only what the user
    // asked for; one at a time, since each asks.
    const bool userAsked = FLastNavigationStart && FLastNavigationStart->Uri == uri &&
                           FLastNavigationStart->UserInitiated;
    Engine::ComPtr<ICoreWebView2Deferral> deferral;
    if (FDownloadQuestionOpen || (!ShowsAppPage() && !userAsked) ||
        FAILED(args->GetDeferral(deferral.Put())) || !deferral) {
        args->put_Cancel(TRUE);
        return;
    }
    FDownloadQuestionOpen = true;
    const std::string proposedPath = ProposedDownloadPath(args, uri);
    // The question runs a loop of its own, which is not for inside the
    // engine's event; the deferral holds the download until it is answered.
    Platform::UiThread::Post([this, alive = FAlive,
                              kept = Engine::ComPtr<ICoreWebView2DownloadStartingEventArgs>(args),
                              deferral, proposedPath] {
        std::optional<std::string> path;
        if (*alive) {
            path = AskDownloadDestination(proposedPath);
        }
        // The question's loop may have closed the window.
        if (*alive) {
            FDownloadQuestionOpen = false;
        }
        if (path) {
            kept->put_ResultFilePath(Engine::ToWide(*path).c_str());
            // The user has chosen: the engine's own download bar goes.
            kept->put_Handled(TRUE);
        } else {
            kept->put_Cancel(TRUE);
        }
        deferral->Complete();
    });
}

} // namespace Vantrel::Browser
