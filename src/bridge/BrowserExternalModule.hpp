#pragma once

#include "bridge/CallMessage.hpp"
#include "browser/EdgeEx.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace Vantrel::Archive {
class TMemIniFile;
}

namespace Vantrel::Bridge {

// What the bridge needs of the browser it serves: posting answers and
// running event scripts in the page.
class IBridgeHost {
  public:
    virtual ~IBridgeHost() = default;
    virtual void PostWebMessageAsJson(const std::string& json) = 0;
    virtual void ExecuteScript(const std::string& script) = 0;
};

// Answers and event scripts through a browser control's web view.
class TEdgeBrowserBridgeHost final : public IBridgeHost {
  public:
    explicit TEdgeBrowserBridgeHost(Browser::TCustomEdgeBrowser& browser) : browser_(browser) {}
    void PostWebMessageAsJson(const std::string& json) override;
    void ExecuteScript(const std::string& script) override;

  private:
    Browser::TCustomEdgeBrowser& browser_;
};

// The native side of window.vtl: reads each call message, runs the handler
// the function table names and posts the answer. Everything it points to is
// borrowed and outlives it.
class TBrowserExternalModule {
  public:
    IBridgeHost* Host = nullptr;
    const Archive::TMemIniFile* ProjectINI = nullptr;
    bool InFullscreen = false;
    std::function<void()> OnAppCloseRequest;

    // Entry point of every call. Messages from documents that are not the
    // application's own pages, and messages that cannot be a call, are
    // dropped without an answer. A handler that fails answers its call as a
    // failure with the error's message, unless the function never answers.
    void DispatchWebMessage(std::string_view json, std::string_view documentAddress);

    // The browser control's web-message event: the message's JSON text and
    // the address of the document that posted it go to DispatchWebMessage.
    void EdgeBrowserWebMessageReceived(Browser::TCustomEdgeBrowser& Sender,
                                       Browser::TWebMessageReceivedEventArgs& Args);

    void SendAnswer(std::string_view uuid, std::string_view result, bool success);
    void SendSuccess(std::string_view uuid, std::string_view result);
    void SendFailure(std::string_view uuid, std::string_view result);

    // Runs an event script in the page without waiting for its result.
    void FireEvent(const std::string& script);

    // Handlers, one group per namespace file.
    void Hello(const std::string& uuid);
    void IsRuntime(const std::string& uuid);
    void AppClose();
};

} // namespace Vantrel::Bridge
