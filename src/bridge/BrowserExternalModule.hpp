#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/FunctionTable.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Bridge {

// The native side of window.vtl: takes each message the page posts, runs the
// handler the function table names, and lets it answer through the context.
class TBrowserExternalModule {
  public:
    explicit TBrowserExternalModule(std::span<const TBridgeFunction> functions = BridgeFunctions());
    TBrowserExternalModule(const TBrowserExternalModule&) = delete;
    TBrowserExternalModule& operator=(const TBrowserExternalModule&) = delete;
    ~TBrowserExternalModule();

    TBridgeContext Context;

    // The browser's web-message event. The call runs later, from the UI
    // thread's loop, never inside the event: the browser does not allow a
    // nested loop there, and a handler may show a modal dialog. Calls run in
    // the order they arrived; one that arrives while the module is being
    // destroyed does nothing.
    void ReceiveWebMessage(std::string json, std::string documentAddress);

    // Runs one call now. Messages from documents that are not the
    // application's own pages, and messages that cannot be a call, are
    // dropped without an answer. A handler that fails answers its call as a
    // failure with the error's message, unless the function never answers.
    void DispatchWebMessage(std::string_view json, std::string_view documentAddress);

  private:
    std::span<const TBridgeFunction> FFunctions;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace Vantrel::Bridge
