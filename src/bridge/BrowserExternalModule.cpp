#include "bridge/BrowserExternalModule.hpp"

#include "bridge/BridgeProtocol.hpp"
#include "bridge/FunctionTable.hpp"
#include "engine/WideString.hpp"
#include "shared/Paths.hpp"

#include <exception>

namespace Vantrel::Bridge {

void TBrowserExternalModule::DispatchWebMessage(std::string_view json,
                                                std::string_view documentAddress) {
    if (!Shared::Paths::IsAppPageAddress(documentAddress)) {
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

void TBrowserExternalModule::EdgeBrowserWebMessageReceived(
    Browser::TCustomEdgeBrowser&, Browser::TWebMessageReceivedEventArgs& Args) {
    ICoreWebView2WebMessageReceivedEventArgs* args = Args.ArgsInterface();
    LPWSTR source = nullptr;
    LPWSTR json = nullptr;
    if (FAILED(args->get_Source(&source))) {
        return;
    }
    const std::string documentAddress = Engine::TakeEngineString(source);
    if (FAILED(args->get_WebMessageAsJson(&json))) {
        return;
    }
    DispatchWebMessage(Engine::TakeEngineString(json), documentAddress);
}

void TEdgeBrowserBridgeHost::PostWebMessageAsJson(const std::string& json) {
    if (ICoreWebView2* webView = browser_.DefaultInterface()) {
        webView->PostWebMessageAsJson(Engine::ToWide(json).c_str());
    }
}

void TEdgeBrowserBridgeHost::ExecuteScript(const std::string& script) {
    browser_.ExecuteScript(script);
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
