#include "bridge/Dialogs.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "bridge/Services.hpp"
#include "platform/FormWindows.hpp"
#include "shared/Paths.hpp"
#include "shared/StrUtils.hpp"

namespace Vantrel::Bridge {

namespace {

Platform::FileDialogOptions ReadFileDialogOptions(const nlohmann::json& data,
                                                  std::string_view defaultTitle) {
    Platform::FileDialogOptions options;
    options.FileName = GetArgString(data, "fileName", "");
    options.Title = GetArgString(data, "title", defaultTitle);
    options.FileTypes = ParseFileTypes(GetArgString(data, "fileTypes", ""));
    return options;
}

enum class TChosen { File, Folder };

// A cancelled dialog is a success with the empty string.
void AnswerChoice(TBridgeContext& context, const TCallMessage& call,
                  const Platform::DialogChoice& choice, TChosen chosen) {
    if (!choice) {
        context.SendFailure(call.Uuid, Result::Escaped(choice.ErrorMessage()));
        return;
    }
    const std::optional<std::string>& path = choice.Value();
    if (!path) {
        context.SendSuccess(call.Uuid, Result::Escaped(""));
    } else if (chosen == TChosen::Folder) {
        context.SendSuccess(call.Uuid,
                            Result::Escaped(Shared::Paths::IncludeTrailingPathDelimiter(*path)));
    } else {
        context.SendSuccess(call.Uuid, Result::Escaped(*path));
    }
}

} // namespace

std::vector<Platform::FileType> ParseFileTypes(std::string_view text) {
    std::vector<Platform::FileType> types;
    for (const std::string& entry : Shared::TStrUtils::ExplodeStrings(";", text)) {
        const Shared::TArrayStrings parts = Shared::TStrUtils::ExplodeStrings("|", entry);
        if (parts.size() == 2) {
            types.push_back({parts[0], parts[1]});
        }
    }
    return types;
}

void DialogsOpenFile(TBridgeContext& context, const TCallMessage& call) {
    const Platform::FileDialogOptions options = ReadFileDialogOptions(call.Data, "Open file");
    Platform::FileDialogs& dialogs = RequireService(context.Services.FileDialogs, "file dialogs");
    AnswerChoice(context, call, dialogs.OpenFile(MainWindowHandle(context), options),
                 TChosen::File);
}

void DialogsSaveFile(TBridgeContext& context, const TCallMessage& call) {
    const Platform::FileDialogOptions options = ReadFileDialogOptions(call.Data, "Save file");
    const bool overwritePrompt = GetArgBoolean(call.Data, "overwritePrompt", false);
    Platform::FileDialogs& dialogs = RequireService(context.Services.FileDialogs, "file dialogs");
    AnswerChoice(context, call,
                 dialogs.SaveFile(MainWindowHandle(context), options, overwritePrompt),
                 TChosen::File);
}

void DialogsSelFolder(TBridgeContext& context, const TCallMessage& call) {
    // The folder dialog has always shared the save dialog's default title.
    const std::string title = GetArgString(call.Data, "title", "Save file");
    Platform::FileDialogs& dialogs = RequireService(context.Services.FileDialogs, "file dialogs");
    AnswerChoice(context, call, dialogs.SelectFolder(MainWindowHandle(context), title),
                 TChosen::Folder);
}

} // namespace Vantrel::Bridge
