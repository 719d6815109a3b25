// Scripts in the page: those run at document creation, those run on
// request, and the web messages between the page and the runtime; also page
// captures, which finish the same asynchronous way.

#include "engine/WideString.hpp"
#include "engine/webkitgtk/Browser.hpp"
#include "engine/webkitgtk/EventArgs.hpp"
#include "engine/webkitgtk/PageScripts.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"
#include "platform/UiThread.hpp"

#include <nlohmann/json.hpp>

#include <memory>

namespace Vantrel::Engine::WebKitGtk {

namespace {

// What an asynchronous WebKit call carries to its completion. The browser
// reference keeps the object alive until then; a browser closed meanwhile
// calls nobody.
template <typename Handler> struct PendingCall {
    ComPtr<Browser> browser;
    ComPtr<Handler> handler;
};

// The stream and the format are carried along because the image is encoded only when the snapshot
// arrives, after CapturePreview has returned.
struct PendingCapture {
    ComPtr<Browser> browser;
    ComPtr<ICoreWebView2CapturePreviewCompletedHandler> handler;
    ComPtr<IStream> stream;
    COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT format;
};

// The result is JSON text, so a script that yields the number 2 gives 2, and one that yields a
// string gives it with its quotes. Undefined has no JSON form and becomes null, as does a value
// that cannot be converted.
std::string ResultAsJson(JSCValue* value) {
    if (value == nullptr || jsc_value_is_undefined(value)) {
        return "null";
    }
    const Platform::Gtk::GlibString json(jsc_value_to_json(value, 0));
    return json ? json.get() : "null";
}

// The image is encoded completely in memory before the first write, so a failed encoding leaves
// the stream untouched.
HRESULT WriteImage(cairo_surface_t* surface, COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT format,
                   IStream* stream) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_get_from_surface(surface, 0, 0, width, height));
    if (!pixbuf) {
        return E_FAIL;
    }
    Platform::Gtk::GlibString buffer;
    gsize size = 0;
    const char* type = format == COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG ? "jpeg" : "png";
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), buffer.put(), &size, type, nullptr, nullptr)) {
        return E_FAIL;
    }
    HRESULT result = S_OK;
    gsize done = 0;
    // A stream may accept fewer bytes than offered, so the loop advances by what was really
    // written and offers the rest again.
    while (SUCCEEDED(result) && done < size) {
        ULONG written = 0;
        // One write is limited to 1073741824 bytes, which keeps the count well within 32 bits. An
        // image of 1.5 times that size takes two writes if the stream accepts each in full.
        const auto chunk = static_cast<ULONG>(std::min<gsize>(size - done, 1u << 30));
        result = stream->Write(buffer.get() + done, chunk, &written);
        // A write that succeeds without taking a byte would keep the loop running forever, so it
        // counts as a failure.
        if (SUCCEEDED(result) && written == 0) {
            result = E_FAIL;
        }
        done += written;
    }
    return result;
}

} // namespace

// The script runs in the top frame only, at the start of documents created from now on; the
// document already shown is not affected. The handler is optional and receives the id that the
// matching remove method expects.
HRESULT Browser::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    if (javaScript == nullptr) {
        return E_INVALIDARG;
    }
    const std::string source = FromWide(javaScript);
    UserScriptPtr script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(contentManager_.get(), script.get());
    // The counter only goes up, so the id of a removed script is not given to a later one.
    const std::string id = std::to_string(nextDocumentScriptId_++);
    // The script object is kept because WebKit removes a script by the object, not by an id.
    documentScripts_[id] = std::move(script);
    if (handler != nullptr) {
        PendingCall<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> call{
            ComPtr<Browser>(this), ComPtr(handler)};
        // The handler is not called from inside this method but posted to the UI thread. The
        // lambda's copy of the call holds the browser and the handler until then, and IsOpen is
        // asked at that point because the browser may have closed in between.
        Platform::UiThread::Post([call, id] {
            if (call.browser->IsOpen()) {
                call.handler->Invoke(S_OK, ToWide(id).c_str());
            }
        });
    }
    return S_OK;
}

HRESULT Browser::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    const auto found = documentScripts_.find(FromWide(id));
    if (found == documentScripts_.end()) {
        return E_INVALIDARG;
    }
    // The script is taken from the manager first, because erasing the entry invalidates the
    // iterator that leads to it. Removing the same id a second time gives E_INVALIDARG.
    webkit_user_content_manager_remove_script(contentManager_.get(), found->second.get());
    documentScripts_.erase(found);
    return S_OK;
}

// S_OK means only that the script was handed over; its result, or its failure, goes to the
// handler. A null handler is allowed, and the script runs all the same.
HRESULT Browser::ExecuteScript(LPCWSTR javaScript,
                               ICoreWebView2ExecuteScriptCompletedHandler* handler) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    if (javaScript == nullptr) {
        return E_INVALIDARG;
    }
    const std::string script = FromWide(javaScript);
    // Messages posted before this call leave before the script does, which keeps the order of the
    // app's calls.
    pageMessages_->Flush();
    // The C callback can carry only a plain pointer, so ownership is given up here and taken back
    // by the unique_ptr in the callback. GIO completes a cancelled call as well, so the record is
    // freed then too.
    auto* call = new PendingCall<ICoreWebView2ExecuteScriptCompletedHandler>{ComPtr<Browser>(this),
                                                                             ComPtr(handler)};
    webkit_web_view_evaluate_javascript(
        view_.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
        cancellable_.get(),
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<PendingCall<ICoreWebView2ExecuteScriptCompletedHandler>> pending(
                static_cast<PendingCall<ICoreWebView2ExecuteScriptCompletedHandler>*>(data));
            Platform::Gtk::GErrorPtr error;
            const GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(
                WEBKIT_WEB_VIEW(source), result, error.put()));
            // A script that throws or cannot run completes as a failure with
            // the null result.
            const HRESULT outcome = value ? S_OK : E_FAIL;
            // A missing value is fine here: ResultAsJson turns it into the null result that goes
            // with E_FAIL.
            const std::string json = ResultAsJson(value.get());
            if (pending->handler && pending->browser->IsOpen()) {
                pending->handler->Invoke(outcome, ToWide(json).c_str());
            }
        },
        call);
    return S_OK;
}

HRESULT Browser::CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat,
                                IStream* imageStream,
                                ICoreWebView2CapturePreviewCompletedHandler* handler) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    // Other formats are refused here, which lets WriteImage treat everything that is not JPEG as
    // PNG.
    if (imageStream == nullptr || (imageFormat != COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG &&
                                   imageFormat != COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG)) {
        return E_INVALIDARG;
    }
    auto* capture = new PendingCapture{ComPtr<Browser>(this), ComPtr(handler),
                                       ComPtr<IStream>(imageStream), imageFormat};
    // Only the part of the page visible in the view is captured, not its full length.
    webkit_web_view_get_snapshot(
        view_.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
        cancellable_.get(),
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<PendingCapture> pending(static_cast<PendingCapture*>(data));
            Platform::Gtk::GErrorPtr error;
            cairo_surface_t* surface =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, error.put());
            HRESULT outcome = E_FAIL;
            // There is no surface when the snapshot failed or was cancelled, and the outcome stays
            // E_FAIL. A surface that did arrive belongs to this callback, which destroys it once
            // the image is written.
            if (surface != nullptr) {
                outcome = WriteImage(surface, pending->format, pending->stream.Get());
                cairo_surface_destroy(surface);
            }
            if (pending->handler && pending->browser->IsOpen()) {
                pending->handler->Invoke(outcome);
            }
        },
        capture);
    return S_OK;
}

// The checks have a fixed order: a closed browser is reported first, then disabled web messages,
// then bad JSON.
HRESULT Browser::PostWebMessageAsJson(LPCWSTR webMessageAsJson) {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    if (!settings_->webMessageEnabled) {
        return E_ACCESSDENIED;
    }
    const std::string json = FromWide(webMessageAsJson);
    // Only valid JSON reaches the page, where it is parsed, never run.
    if (webMessageAsJson == nullptr || !nlohmann::json::accept(json)) {
        return E_INVALIDARG;
    }
    pageMessages_->Post(json);
    return S_OK;
}

// The text is turned into a JSON string and takes the path above, where the state and the setting
// are checked. The text hi, for example, is posted as "hi" with its quotes. Null is refused first,
// even on a closed browser.
HRESULT Browser::PostWebMessageAsString(LPCWSTR webMessageAsString) {
    if (webMessageAsString == nullptr) {
        return E_INVALIDARG;
    }
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
    // default handler would throw an exception here.
    const std::string json = nlohmann::json(FromWide(webMessageAsString))
                                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return PostWebMessageAsJson(ToWide(json).c_str());
}

HRESULT Browser::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                        EventRegistrationToken* token) {
    return webMessageReceived_.Add(handler, token);
}
HRESULT Browser::remove_WebMessageReceived(EventRegistrationToken token) {
    return webMessageReceived_.Remove(token);
}

// One posted string holds either a request to open a window or a list of JSON messages, which are
// raised one by one in their order. Anything that is not a string, or that ReadBridgeMessage does
// not accept, is dropped without an answer.
void Browser::OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* message,
                              gpointer data) {
    auto* self = static_cast<Browser*>(data);
    if (!self->IsOpen()) {
        return;
    }
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    if (value == nullptr || !jsc_value_is_string(value)) {
        return;
    }
    const Platform::Gtk::GlibString text(jsc_value_to_string(value));
    const std::optional<PageScripts::BridgeMessage> received =
        PageScripts::ReadBridgeMessage(text ? text.get() : "");
    if (!received) {
        return;
    }
    const ComPtr<Browser> keepAlive(self);
    // The document that posted, as it was when it posted: the view may have
    // moved on to another page since.
    const std::string source = SchemeAddress::FromEngine(received->source);
    // The request goes to the handlers as not initiated by the user. The result is not used: if
    // nobody takes the request over, no popup opens from here.
    if (!received->opening.empty()) {
        self->RaiseNewWindowRequested(SchemeAddress::FromEngine(received->opening), false);
        return;
    }
    if (!self->settings_->webMessageEnabled || self->webMessageReceived_.Empty()) {
        return;
    }
    for (const std::string& json : received->jsons) {
        // IsOpen is asked for each message because the handler of an earlier one may have closed
        // the browser. Invalid JSON skips only its own entry: of three messages with a bad second
        // one, the first and the third are raised.
        if (!self->IsOpen() || !nlohmann::json::accept(json)) {
            continue;
        }
        auto args = MakeComObject<WebMessageReceivedArgs, WebMessageReceivedArgs>();
        args->source = source;
        args->json = json;
        self->webMessageReceived_.Raise(
            self->AsWebView(), static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args.Get()));
    }
    // The answers of the calls the handlers ran inside the event leave now,
    // in the same evaluation as those still waiting from before: a turn of
    // the loop more would only delay them.
    if (self->IsOpen()) {
        self->pageMessages_->Flush();
    }
}

HRESULT Browser::OpenDevToolsWindow() {
    if (!IsOpen()) {
        return InvalidStateResult;
    }
    // The inspector depends on this WebKit setting, so a caller gets E_ACCESSDENIED when it is off
    // instead of a success with no window.
    if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view_.get()))) {
        return E_ACCESSDENIED;
    }
    webkit_web_inspector_show(webkit_web_view_get_inspector(view_.get()));
    return S_OK;
}

// The Chrome DevTools protocol, host objects and the browser process's
// identity have no counterpart in WebKitGTK's API.
HRESULT
Browser::CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR,
                                    ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) {
    return E_NOTIMPL;
}
HRESULT
Browser::GetDevToolsProtocolEventReceiver(LPCWSTR,
                                          ICoreWebView2DevToolsProtocolEventReceiver** receiver) {
    // The output is cleared although the call fails, so a caller that ignores the result finds
    // null and not a stray pointer.
    if (receiver != nullptr) {
        *receiver = nullptr;
    }
    return E_NOTIMPL;
}
HRESULT Browser::AddHostObjectToScript(LPCWSTR, void*) {
    return E_NOTIMPL;
}
HRESULT Browser::RemoveHostObjectFromScript(LPCWSTR) {
    return E_NOTIMPL;
}
HRESULT Browser::get_BrowserProcessId(UINT32* value) {
    if (value != nullptr) {
        *value = 0;
    }
    return E_NOTIMPL;
}

} // namespace Vantrel::Engine::WebKitGtk
