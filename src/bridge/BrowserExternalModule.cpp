#include "bridge/BrowserExternalModule.hpp"

#include "bridge/BridgeProtocol.hpp"
#include "platform/UiThread.hpp"
#include "shared/Paths.hpp"

#include <exception>
#include <utility>

namespace Vantrel::Bridge {

TBrowserExternalModule::TBrowserExternalModule(std::span<const TBridgeFunction> functions)
    : FFunctions(functions) {}

TBrowserExternalModule::~TBrowserExternalModule() {
    *FAlive = false;
}

void TBrowserExternalModule::ReceiveWebMessage(std::string json, std::string documentAddress) {
    Platform::UiThread::Post([this, alive = FAlive, json = std::move(json),
                              documentAddress = std::move(documentAddress)] {
        if (*alive) {
            DispatchWebMessage(json, documentAddress);
        }
    });
}

void TBrowserExternalModule::DispatchWebMessage(std::string_view json,
                                                std::string_view documentAddress) {
    if (!Shared::Paths::IsAppPageAddress(documentAddress)) {
        return;
    }
    const std::optional<TCallMessage> call = ParseCallMessage(json);
    if (!call) {
        return;
    }
    const TBridgeFunction* function = FindBridgeFunction(FFunctions, call->Id);
    if (function == nullptr) {
        return;
    }
    // Nothing may escape into the UI thread's loop; a failure is answered so
    // that the page's promise does not wait forever.
    try {
        function->Handler(Context, *call);
    } catch (const std::exception& error) {
        if (function->Answer == TAnswerPolicy::Answered) {
            Context.SendFailure(call->Uuid, Result::Escaped(error.what()));
        }
    } catch (...) {
        if (function->Answer == TAnswerPolicy::Answered) {
            Context.SendFailure(call->Uuid, Result::Escaped("Unexpected error"));
        }
    }
}

} // namespace Vantrel::Bridge
