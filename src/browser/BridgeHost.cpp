/*
 * Joins the bridge to the browser control in both directions: host calls go to the control or its
 * web view, and the control's message event hands messages to the module. Control and module are
 * held by reference, so both must outlive their use here.
 */
#include "browser/BridgeHost.hpp"

#include "engine/WideString.hpp"

#include <utility>

namespace Vantrel::Browser {

void TEdgeBrowserBridgeHost::PostWebMessageAsJson(const std::string& json) {
    // With no web view the message is dropped without an error.
    if (ICoreWebView2* webView = browser_.DefaultInterface()) {
        webView->PostWebMessageAsJson(Engine::ToWide(json).c_str());
    }
}

void TEdgeBrowserBridgeHost::ExecuteScript(const std::string& script) {
    browser_.ExecuteScript(script);
}

double TEdgeBrowserBridgeHost::ZoomFactor() {
    return browser_.ZoomFactor();
}

void TEdgeBrowserBridgeHost::SetZoomFactor(double factor) {
    browser_.SetZoomFactor(factor);
}

void ConnectWebMessages(TCustomEdgeBrowser& browser, Bridge::TBrowserExternalModule& module) {
    browser.OnWebMessageReceived = [&module](TCustomEdgeBrowser&,
                                             TWebMessageReceivedEventArgs& args) {
        ICoreWebView2WebMessageReceivedEventArgs* message = args.ArgsInterface();
        LPWSTR source = nullptr;
        // A message whose sender's address cannot be read is dropped, so the module never gets one
        // without it.
        if (FAILED(message->get_Source(&source))) {
            return;
        }
        std::string documentAddress = Engine::TakeEngineString(source);
        LPWSTR json = nullptr;
        if (FAILED(message->get_WebMessageAsJson(&json))) {
            return;
        }
        module.ReceiveWebMessage(Engine::TakeEngineString(json), std::move(documentAddress));
    };
}

} // namespace Vantrel::Browser
