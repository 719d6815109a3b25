#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/FunctionTable.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Bridge {

// The native side of window.vtl: takes each message the page posts, runs the
// handler the function table names, and sends the answer the handler gives.
class TBrowserExternalModule {
  public:
    explicit TBrowserExternalModule(TBridgeContext context,
                                    std::span<const TBridgeFunction> functions = BridgeFunctions());
    TBrowserExternalModule(const TBrowserExternalModule&) = delete;
    TBrowserExternalModule& operator=(const TBrowserExternalModule&) = delete;
    ~TBrowserExternalModule();

    TBridgeContext Context;

    // The browser's web-message event. A call of a function that may run a
    // nested loop runs later, from the UI thread's loop: the browser does not
    // allow one inside the event, and a handler may show a modal dialog.
    // A function the table lets run in the event runs at once, unless a
    // posted call still waits, which it then waits behind. So calls run in
    // the order they arrived; one posted call that arrives while the module
    // is being destroyed does nothing.
    void ReceiveWebMessage(std::string_view json, std::string documentAddress);

    // Runs one call now. Messages from documents that are not the
    // application's own pages, and messages that cannot be a call, are
    // dropped without an answer. Every other call of a function that answers
    // is answered exactly once: with what its handler gives back, or as a
    // failure with the message of what it threw.
    void DispatchWebMessage(std::string_view json, std::string_view documentAddress);

  private:
    // The call's function, or null for a message to drop unanswered.
    const TBridgeFunction* FindCallFunction(std::string_view documentAddress,
                                            const std::optional<TCallMessage>& call) const;
    void RunCall(const TBridgeFunction& function, const TCallMessage& call);
    TCallAnswer RunHandler(const TBridgeFunction& function, const TCallMessage& call);
    void SendAnswer(std::string_view uuid, bool success, std::string_view result);

    std::span<const TBridgeFunction> FFunctions;
    // Posted calls that have not started yet: a call that could run in the
    // event waits behind them.
    int FPostedWaiting = 0;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

} // namespace Vantrel::Bridge
