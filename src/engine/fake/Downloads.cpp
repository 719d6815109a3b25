// Downloads as WebView2 starts them: the DownloadStarting event with its
// deferral, and what the engine does with the handlers' decision.

#include "engine/Streams.hpp"
#include "engine/fake/FakeCalls.hpp"
#include "platform/UiThread.hpp"
#include "shared/Paths.hpp"

#include <fstream>

namespace Vantrel::Engine::Fake {

// Plays a download from the navigation that starts it to the bytes on disk. PlayDownload turns the
// answer to a web resource request into content, RaiseDownloadStarting offers it to the handlers
// through an arguments object, and Finish acts on the fields they left there. Finish runs at once
// when no deferral was taken; otherwise Complete posts it to the UI thread's loop, so that loop
// must be pumped before the result can be read.
HRESULT FakeDeferral::Complete() {
    VTL_ENTER("ICoreWebView2Deferral::Complete", "");
    // Taking the callback out first makes a second Complete do nothing but return S_OK. It also
    // ends the cycle in which the arguments own the deferral and its callback owns the arguments.
    if (auto onComplete = std::exchange(onComplete_, nullptr)) {
        completed = true;
        Platform::UiThread::Post(std::move(onComplete));
    }
    return S_OK;
}

// Each expansion logs its call, and an injected failure wins over E_NOTIMPL. An empty second
// argument gives an empty parameter list, as for Cancel, which becomes Cancel().
#define VTL_NOT_IMPLEMENTED(Method, Parameters)                                                    \
    HRESULT FakeDownloadOperation::Method(Parameters) {                                            \
        VTL_ENTER("ICoreWebView2DownloadOperation::" #Method, "");                                 \
        return E_NOTIMPL;                                                                          \
    }
// A plain comma would split the parameter list into extra macro arguments; this one is expanded
// only after the arguments have been separated.
#define VTL_COMMA ,

VTL_NOT_IMPLEMENTED(add_BytesReceivedChanged,
                    ICoreWebView2BytesReceivedChangedEventHandler* VTL_COMMA
                        EventRegistrationToken*)
VTL_NOT_IMPLEMENTED(remove_BytesReceivedChanged, EventRegistrationToken)
VTL_NOT_IMPLEMENTED(add_EstimatedEndTimeChanged,
                    ICoreWebView2EstimatedEndTimeChangedEventHandler* VTL_COMMA
                        EventRegistrationToken*)
VTL_NOT_IMPLEMENTED(remove_EstimatedEndTimeChanged, EventRegistrationToken)
VTL_NOT_IMPLEMENTED(add_StateChanged,
                    ICoreWebView2StateChangedEventHandler* VTL_COMMA EventRegistrationToken*)
VTL_NOT_IMPLEMENTED(remove_StateChanged, EventRegistrationToken)
VTL_NOT_IMPLEMENTED(get_ContentDisposition, LPWSTR*)
VTL_NOT_IMPLEMENTED(get_MimeType, LPWSTR*)
VTL_NOT_IMPLEMENTED(get_TotalBytesToReceive, std::int64_t*)
VTL_NOT_IMPLEMENTED(get_BytesReceived, std::int64_t*)
VTL_NOT_IMPLEMENTED(get_EstimatedEndTime, LPWSTR*)
VTL_NOT_IMPLEMENTED(get_State, COREWEBVIEW2_DOWNLOAD_STATE*)
VTL_NOT_IMPLEMENTED(get_InterruptReason, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON*)
VTL_NOT_IMPLEMENTED(Cancel, )
VTL_NOT_IMPLEMENTED(Pause, )
VTL_NOT_IMPLEMENTED(Resume, )
VTL_NOT_IMPLEMENTED(get_CanResume, BOOL*)

#undef VTL_COMMA
#undef VTL_NOT_IMPLEMENTED

HRESULT FakeDownloadOperation::get_Uri(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2DownloadOperation::get_Uri", "");
    return AnswerString(value, uri);
}
HRESULT FakeDownloadOperation::get_ResultFilePath(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2DownloadOperation::get_ResultFilePath", "");
    return AnswerString(value, resultFilePath);
}

HRESULT FakeDownloadStartingArgs::get_DownloadOperation(ICoreWebView2DownloadOperation** value) {
    VTL_ENTER("ICoreWebView2DownloadStartingEventArgs::get_DownloadOperation", "");
    if (value == nullptr) {
        return E_POINTER;
    }
    return ComPtr<ICoreWebView2DownloadOperation>(operation).CopyTo(value);
}
// Answers without VTL_ENTER, so the read leaves no trace in the call log and FailCall cannot fail
// it.
HRESULT FakeDownloadStartingArgs::get_Cancel(BOOL* value) {
    return Answer(value, cancel);
}
HRESULT FakeDownloadStartingArgs::put_Cancel(BOOL value) {
    VTL_ENTER("ICoreWebView2DownloadStartingEventArgs::put_Cancel", value ? "true" : "false");
    cancel = value;
    return S_OK;
}
HRESULT FakeDownloadStartingArgs::get_ResultFilePath(LPWSTR* value) {
    VTL_ENTER("ICoreWebView2DownloadStartingEventArgs::get_ResultFilePath", "");
    return AnswerString(value, resultFilePath);
}
HRESULT FakeDownloadStartingArgs::put_ResultFilePath(LPCWSTR value) {
    // The path is converted before the entry check because the log records it as the argument;
    // null counts as an empty path.
    const std::string path = value != nullptr ? FromWide(value) : std::string();
    VTL_ENTER("ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath", path);
    resultFilePath = path;
    return S_OK;
}
HRESULT FakeDownloadStartingArgs::get_Handled(BOOL* value) {
    return Answer(value, handled);
}
HRESULT FakeDownloadStartingArgs::put_Handled(BOOL value) {
    VTL_ENTER("ICoreWebView2DownloadStartingEventArgs::put_Handled", value ? "true" : "false");
    handled = value;
    return S_OK;
}
HRESULT FakeDownloadStartingArgs::GetDeferral(ICoreWebView2Deferral** value) {
    VTL_ENTER("ICoreWebView2DownloadStartingEventArgs::GetDeferral", "");
    if (value == nullptr) {
        return E_POINTER;
    }
    // One deferral serves all callers: later calls get the same object, so a single Complete ends
    // the event.
    if (!deferral) {
        // The deferral keeps the arguments until it completes.
        ComPtr<FakeDownloadStartingArgs> self(this);
        deferral = MakeComObject<FakeDeferral, FakeDeferral>([self] { self->Finish(); });
    }
    return ComPtr<ICoreWebView2Deferral>(deferral).CopyTo(value);
}

void FakeDownloadStartingArgs::Finish() {
    if (finished) {
        return;
    }
    finished = true;
    // A cancelled download ends as finished but not saved, and nothing touches the disk.
    if (cancel) {
        return;
    }
    operation->resultFilePath = resultFilePath;
    // Opening truncates an existing file; empty content still creates a file of zero bytes.
    std::ofstream file(Shared::Paths::PathFromUtf8(resultFilePath), std::ios::binary);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open, write or flush leaves the stream in a failed state, which turns into false
    // here.
    saved = static_cast<bool>(file.flush());
}

ComPtr<FakeDownloadStartingArgs>
FakeWebView::RaiseDownloadStarting(const std::string& uri, const std::string& resultFilePath,
                                   std::string content) {
    auto args = MakeComObject<FakeDownloadStartingArgs, FakeDownloadStartingArgs>();
    args->operation = MakeComObject<FakeDownloadOperation, FakeDownloadOperation>();
    args->operation->uri = uri;
    args->resultFilePath = resultFilePath;
    args->content = std::move(content);
    downloadStarting.Raise(static_cast<ICoreWebView2*>(this),
                           static_cast<ICoreWebView2DownloadStartingEventArgs*>(args.Get()));
    // The pointer stays set after Complete, so a handler that completed its deferral inside the
    // event still gets Finish from the loop and not here.
    if (!args->deferral) {
        args->Finish();
    }
    return args;
}

ComPtr<FakeDownloadStartingArgs> FakeWebView::PlayDownload(const std::string& uri,
                                                           const std::string& resultFilePath,
                                                           bool isUserInitiated, bool inFrame) {
    const auto starting = inFrame ? RaiseFrameNavigationStarting(uri, isUserInitiated)
                                  : RaiseNavigationStarting(uri, false, isUserInitiated);
    if (starting->cancel) {
        return nullptr;
    }
    // Stays empty when no handler responds or the response has no stream; DownloadStarting is
    // raised all the same. The status code is not looked at, so the body of a 404 becomes the
    // content just like that of a 200.
    std::string content;
    const auto request = RaiseWebResourceRequested(uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    if (request->response) {
        ComPtr<IStream> body;
        if (SUCCEEDED(request->response->get_Content(body.Put())) && body) {
            const std::vector<std::uint8_t> bytes = ReadToEnd(body.Get());
            content.assign(bytes.begin(), bytes.end());
        }
    }
    return RaiseDownloadStarting(uri, resultFilePath, std::move(content));
}

HRESULT FakeWebView::add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                          EventRegistrationToken* token) {
    VTL_ENTER("ICoreWebView2_4::add_DownloadStarting", "");
    return downloadStarting.Add(handler, token);
}

HRESULT FakeWebView::remove_DownloadStarting(EventRegistrationToken token) {
    VTL_ENTER("ICoreWebView2_4::remove_DownloadStarting", std::to_string(token.value));
    return downloadStarting.Remove(token);
}

} // namespace Vantrel::Engine::Fake
