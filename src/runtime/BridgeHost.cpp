/*
 * Carries traffic between the bridge and the browser control. Outgoing JSON and scripts pass
 * through the form's control, while incoming web messages go through a handler that checks the
 * sender's address before the module receives them.
 */
#include "runtime/BridgeHost.hpp"

#include "engine/WideString.hpp"

#include <utility>

namespace Vantrel::Runtime {

void TEdgeBrowserBridgeHost::PostWebMessageAsJson(const std::string& json) {
    // Without a web view the message is dropped, not kept for later.
    if (ICoreWebView2* webView = form_.EdgeBrowser().DefaultInterface()) {
        webView->PostWebMessageAsJson(Engine::ToWide(json).c_str());
    }
}

void TEdgeBrowserBridgeHost::ExecuteScript(const std::string& script) {
    // The user's menu, tray and notification clicks are the app's, never a
    // foreign page's.
    if (form_.ShowsAppPage()) {
        form_.EdgeBrowser().ExecuteScript(script);
    }
}

double TEdgeBrowserBridgeHost::ZoomFactor() {
    return form_.EdgeBrowser().ZoomFactor();
}

void TEdgeBrowserBridgeHost::SetZoomFactor(double factor) {
    form_.EdgeBrowser().SetZoomFactor(factor);
}

void ConnectWebMessages(Browser::TBrowserForm& form, Bridge::TBrowserExternalModule& module) {
    // The handler holds both objects by reference, so the form too must outlive the control's
    // events.
    form.EdgeBrowser().OnWebMessageReceived =
        [&form, &module](Browser::TCustomEdgeBrowser&,
                         Browser::TWebMessageReceivedEventArgs& args) {
            ICoreWebView2WebMessageReceivedEventArgs* message = args.ArgsInterface();
            LPWSTR source = nullptr;
            // A message whose sender cannot be read is dropped, since its address could not be
            // checked.
            if (FAILED(message->get_Source(&source))) {
                return;
            }
            std::string documentAddress = Engine::TakeEngineString(source);
            // The check comes before the JSON is fetched, so a refused page's text never reaches
            // the module.
            if (!form.AcceptsMessageFrom(documentAddress)) {
                return;
            }
            LPWSTR json = nullptr;
            if (FAILED(message->get_WebMessageAsJson(&json))) {
                return;
            }
            module.ReceiveWebMessage(Engine::TakeEngineString(json), std::move(documentAddress));
        };
}

} // namespace Vantrel::Runtime
