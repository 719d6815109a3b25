#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/FunctionTable.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Bridge {

// The native side of window.vtl: takes each message the page posts, runs the
// handler the function table names, and sends the answer the handler gives.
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
    // dropped without an answer. Every other call of a function that answers
    // is answered exactly once: with what its handler gives back, or as a
    // failure with the message of what it threw.
    void DispatchWebMessage(std::string_view json, std::string_view documentAddress);

  private:
    TCallAnswer RunHandler(const TBridgeFunction& function, const TCallMessage& call);
    void SendAnswer(std::string_view uuid, bool success, std::string_view result);

    std::span<const TBridgeFunction> FFunctions;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace Vantrel::Bridge
