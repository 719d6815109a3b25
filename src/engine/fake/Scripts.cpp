// Scripts and web messages handed to the fake web view.

#include "engine/fake/FakeCalls.hpp"
#include "platform/UiThread.hpp"

namespace Vantrel::Engine::Fake {

// The completion handler is never invoked from inside this call: it gets its id in a task posted
// to the UI thread, after the script has been stored. Ids count up from nextScriptId_, and the
// counter moves only when a handler is there to receive one.
HRESULT FakeWebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    const std::string script = FromWide(javaScript);
    VTL_ENTER_OPEN("ICoreWebView2::AddScriptToExecuteOnDocumentCreated", script);
    documentScripts.push_back(script);
    if (handler != nullptr) {
        ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> completion(
            handler);
        const std::string id = std::to_string(nextScriptId_++);
        // The lambda captures the ComPtr and the id by value because it runs after this function,
        // and with it `handler` and `script`, has gone out of scope.
        Platform::UiThread::Post(
            [completion, id] { completion->Invoke(S_OK, ToWide(id).c_str()); });
    }
    return S_OK;
}

HRESULT FakeWebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
    VTL_ENTER_OPEN("ICoreWebView2::RemoveScriptToExecuteOnDocumentCreated", FromWide(id));
    return S_OK;
}

HRESULT FakeWebView::ExecuteScript(LPCWSTR javaScript,
                                   ICoreWebView2ExecuteScriptCompletedHandler* handler) {
    const std::string script = FromWide(javaScript);
    VTL_ENTER_OPEN("ICoreWebView2::ExecuteScript", script);
    executedScripts.push_back(script);
    if (handler != nullptr) {
        ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> completion(handler);
        // Result and JSON are read now, not when the task runs, so a test that changes
        // executeScriptResult afterwards affects later calls and not this one.
        const HRESULT result = executeScriptResult;
        const std::string json = executeScriptResultJson;
        Platform::UiThread::Post(
            [completion, result, json] { completion->Invoke(result, ToWide(json).c_str()); });
    }
    return S_OK;
}

HRESULT FakeWebView::PostWebMessageAsJson(LPCWSTR webMessageAsJson) {
    // Converted once, so that the traced text and the stored one are the same.
    const std::string json = FromWide(webMessageAsJson);
    VTL_ENTER_OPEN("ICoreWebView2::PostWebMessageAsJson", json);
    postedJsonMessages.push_back(json);
    return S_OK;
}

HRESULT FakeWebView::PostWebMessageAsString(LPCWSTR webMessageAsString) {
    VTL_ENTER_OPEN("ICoreWebView2::PostWebMessageAsString", FromWide(webMessageAsString));
    return S_OK;
}

} // namespace Vantrel::Engine::Fake
