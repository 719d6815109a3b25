#include "bridge/BrowserExternalModule.hpp"

#include "bridge/BridgeProtocol.hpp"
#include "platform/PrivateFiles.hpp"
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
            // What a page's call creates (a document, a folder, a program it
            // starts) is the user's, with the user's own modes; what the
            // runtime creates for itself stays private.
            const Platform::UserFileModes userModes;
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
    const TCallAnswer answer = RunHandler(*function, *call);
    if (function->Answer == TAnswerPolicy::NeverAnswered) {
        return;
    }
    switch (answer.Kind()) {
    case TCallAnswer::TKind::Success:
        SendAnswer(call->Uuid, true, AnswerResultText(answer.Result()));
        break;
    case TCallAnswer::TKind::Failure:
        SendAnswer(call->Uuid, false, AnswerResultText(answer.Result()));
        break;
    case TCallAnswer::TKind::Unanswered:
        // A handler's slip must not leave the page's promise waiting.
        SendAnswer(call->Uuid, false, AnswerResultText("The call was not answered"));
        break;
    }
}

TCallAnswer TBrowserExternalModule::RunHandler(const TBridgeFunction& function,
                                               const TCallMessage& call) {
    // Half of a surrogate pair is no text any argument reader can give.
    if (call.HasLoneSurrogate) {
        return TCallAnswer::Failure(LoneSurrogateMessage);
    }
    // Nothing may escape into the UI thread's loop: what a handler throws,
    // an argument error among them, is its call's failure.
    try {
        return function.Handler(Context, call);
    } catch (const std::exception& error) {
        return TCallAnswer::Failure(error.what());
    } catch (...) {
        return TCallAnswer::Failure("Unexpected error");
    }
}

void TBrowserExternalModule::SendAnswer(std::string_view uuid, bool success,
                                        std::string_view result) {
    Context.Host->PostWebMessageAsJson(FormatAnswer(uuid, success, result));
}

} // namespace Vantrel::Bridge
