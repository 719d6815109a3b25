#pragma once

// Where the application's pages live, as the runtime and as the engine see
// them. The browser form, the page-request handler and the bridge always see
// file:/// addresses. Chromium gives file: documents no origin of their own
// and refuses fetch, module scripts and workers there before any request
// handler is asked, so on Windows the pages live at a reserved https host
// instead, answered only by the web-resource handler (".invalid" never
// resolves, so nothing reaches the network); the Linux engine library keeps
// its own scheme and translates inside itself. The control translates where
// it meets the engine: addresses it hands over, and every address an event
// of the engine carries (TranslatedEventArgs).

#include "engine/ComPtr.hpp"
#include "engine/WebView2.hpp"

#include <string>
#include <string_view>

namespace Vantrel::Browser {

// The origin of the pages inside WebView2.
inline constexpr std::string_view WindowsPageOrigin = "https://app.vantrel.invalid";

class TPageAddresses {
  public:
    // Addresses cross unchanged.
    TPageAddresses() = default;
    // file:///P crosses as ORIGIN/P, and back.
    explicit TPageAddresses(std::string_view origin);
    // What the engine of the build needs: the reserved host on Windows,
    // nothing on Linux.
    static TPageAddresses ForTarget();

    bool Translates() const { return !enginePrefix_.empty(); }
    // file:///P (the scheme in any letter case) gives ORIGIN/P; any other
    // address is returned unchanged.
    std::string ToEngine(std::string_view address) const;
    // ORIGIN/P (the origin in any letter case) and the bare origin give
    // file:///P; any other address is returned unchanged.
    std::string FromEngine(std::string_view address) const;

  private:
    // ORIGIN and its slash.
    std::string enginePrefix_;
};

// The event's arguments as the runtime reads them: the same object when
// nothing needs translating, else one that answers every call through the
// engine's and gives its addresses in file:/// form (and takes them so).
// Arguments that carry no address are returned as they are.
Engine::ComPtr<ICoreWebView2NavigationStartingEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2NavigationStartingEventArgs* args);
Engine::ComPtr<ICoreWebView2NewWindowRequestedEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2NewWindowRequestedEventArgs* args);
Engine::ComPtr<ICoreWebView2PermissionRequestedEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2PermissionRequestedEventArgs* args);
Engine::ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2ScriptDialogOpeningEventArgs* args);
Engine::ComPtr<ICoreWebView2WebMessageReceivedEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2WebMessageReceivedEventArgs* args);
Engine::ComPtr<ICoreWebView2WebResourceRequestedEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses,
                    ICoreWebView2WebResourceRequestedEventArgs* args);
Engine::ComPtr<ICoreWebView2DownloadStartingEventArgs>
TranslatedEventArgs(const TPageAddresses& addresses, ICoreWebView2DownloadStartingEventArgs* args);
template <typename Args>
Engine::ComPtr<Args> TranslatedEventArgs(const TPageAddresses&, Args* args) {
    return Engine::ComPtr<Args>(args);
}

} // namespace Vantrel::Browser
