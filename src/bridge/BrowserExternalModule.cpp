#include "bridge/BrowserExternalModule.hpp"

#include "bridge/BridgeProtocol.hpp"
#include "platform/PrivateFiles.hpp"
#include "platform/UiThread.hpp"
#include "shared/Paths.hpp"

#include <exception>
#include <utility>

namespace Vantrel::Bridge {

TBrowserExternalModule::TBrowserExternalModule(TBridgeContext context,
                                               std::span<const TBridgeFunction> functions)
    : Context(std::move(context)), FFunctions(functions) {}

TBrowserExternalModule::~TBrowserExternalModule() {
    *FAlive = false;
}

void TBrowserExternalModule::ReceiveWebMessage(std::string_view json, std::string documentAddress) {
    std::optional<TCallMessage> call = ParseCallMessage(json);
    const TBridgeFunction* function = FindCallFunction(documentAddress, call);
    if (function == nullptr) {
        return;
    }
    if (function->Dispatch == TDispatch::InEvent && FPostedWaiting == 0) {
        RunCall(*function, *call);
        return;
    }
    ++FPostedWaiting;
    Platform::UiThread::Post([this, alive = FAlive, function, posted = std::move(*call)] {
        if (*alive) {
            --FPostedWaiting;
            RunCall(*function, posted);
        }
    });
}

void TBrowserExternalModule::DispatchWebMessage(std::string_view json,
                                                std::string_view documentAddress) {
    const std::optional<TCallMessage> call = ParseCallMessage(json);
    if (const TBridgeFunction* function = FindCallFunction(documentAddress, call)) {
        RunCall(*function, *call);
    }
}

const TBridgeFunction*
TBrowserExternalModule::FindCallFunction(std::string_view documentAddress,
                                         const std::optional<TCallMessage>& call) const {
    if (!call || !Shared::Paths::IsAppPageAddress(documentAddress)) {
        return nullptr;
    }
    return FindBridgeFunction(FFunctions, call->Id);
}

void TBrowserExternalModule::RunCall(const TBridgeFunction& function, const TCallMessage& call) {
    // What a page's call creates (a document, a folder, a program it
    // starts) is the user's, with the user's own modes; what the runtime
    // creates for itself stays private.
    const Platform::UserFileModes userModes;
    const TCallAnswer answer = RunHandler(function, call);
    if (function.Answer == TAnswerPolicy::NeverAnswered) {
        return;
    }
    switch (answer.Kind()) {
    case TCallAnswer::TKind::Success:
        SendAnswer(call.Uuid, true, AnswerResultText(answer.Result()));
        break;
    case TCallAnswer::TKind::Failure:
        SendAnswer(call.Uuid, false, AnswerResultText(answer.Result()));
        break;
    case TCallAnswer::TKind::Unanswered:
        // A handler's slip must not leave the page's promise waiting.
        SendAnswer(call.Uuid, false, AnswerResultText("The call was not answered"));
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
    Context.Host.PostWebMessageAsJson(FormatAnswer(uuid, success, result));
}

} // namespace Vantrel::Bridge
