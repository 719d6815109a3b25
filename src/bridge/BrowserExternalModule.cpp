#include "bridge/BrowserExternalModule.hpp"

#include "bridge/BridgeProtocol.hpp"
#include "bridge/FunctionTable.hpp"

#include <exception>

namespace Vantrel::Bridge {

void TBrowserExternalModule::DispatchWebMessage(std::string_view json,
                                                std::string_view documentAddress) {
    if (!IsAppPageAddress(documentAddress)) {
        return;
    }
    const std::optional<TCallMessage> call = ParseCallMessage(json);
    if (!call) {
        return;
    }
    const TBridgeFunction* function = FindBridgeFunction(call->Id);
    if (function == nullptr) {
        return;
    }
    // Nothing may escape into the browser's event delivery; a failure is
    // answered so that the page's promise does not wait forever.
    try {
        function->Invoke(*this, *call);
    } catch (const std::exception& error) {
        if (function->Answer == TAnswerPolicy::Answered) {
            SendFailure(call->Uuid, Result::Escaped(error.what()));
        }
    } catch (...) {
        if (function->Answer == TAnswerPolicy::Answered) {
            SendFailure(call->Uuid, Result::Escaped("Unexpected error"));
        }
    }
}

void TBrowserExternalModule::SendAnswer(std::string_view uuid, std::string_view result,
                                        bool success) {
    if (Host != nullptr) {
        Host->PostWebMessageAsJson(FormatAnswer(uuid, success, result));
    }
}

void TBrowserExternalModule::SendSuccess(std::string_view uuid, std::string_view result) {
    SendAnswer(uuid, result, true);
}

void TBrowserExternalModule::SendFailure(std::string_view uuid, std::string_view result) {
    SendAnswer(uuid, result, false);
}

void TBrowserExternalModule::FireEvent(const std::string& script) {
    if (Host != nullptr) {
        Host->ExecuteScript(script);
    }
}

} // namespace Vantrel::Bridge
