/*
 * Answers the page's calls for the open, save and folder dialogs. Each handler reads its options
 * from the call's data, shows the dialog with the main window's handle, and passes the outcome to
 * AnswerChoice, which turns it into the answer. The handlers keep no state of their own; the
 * dialogs come from the context's services.
 */
#include "bridge/Dialogs.hpp"

#include "bridge/BridgeArguments.hpp"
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
TCallAnswer AnswerChoice(const Platform::DialogChoice& choice, TChosen chosen) {
    if (!choice) {
        return TCallAnswer::Failure(choice.ErrorMessage());
    }
    // A choice has two layers: the result tells whether the dialog worked, the optional inside it
    // whether a path was picked.
    const std::optional<std::string>& path = choice.Value();
    if (!path) {
        return TCallAnswer::Success("");
    }
    // A folder is given with its trailing delimiter, so a file name can be appended to the answer
    // as it stands.
    if (chosen == TChosen::Folder) {
        return TCallAnswer::Success(Shared::Paths::IncludeTrailingPathDelimiter(*path));
    }
    return TCallAnswer::Success(*path);
}

} // namespace

std::vector<Platform::FileType> ParseFileTypes(std::string_view text) {
    std::vector<Platform::FileType> types;
    for (const std::string& entry : Shared::TStrUtils::ExplodeStrings(";", text)) {
        const Shared::TArrayStrings parts = Shared::TStrUtils::ExplodeStrings("|", entry);
        // Of "Text|*.txt;bad;All|*.*" the middle entry has one part and is skipped, which leaves
        // two types.
        if (parts.size() == 2) {
            types.push_back({parts[0], parts[1]});
        }
    }
    return types;
}

TCallAnswer DialogsOpenFile(TBridgeContext& context, const TCallMessage& call) {
    const Platform::FileDialogOptions options = ReadFileDialogOptions(call.Data, "Open file");
    Platform::FileDialogs& dialogs = *context.Services.FileDialogs;
    return AnswerChoice(dialogs.OpenFile(context.MainForm.Handle(), options), TChosen::File);
}

TCallAnswer DialogsSaveFile(TBridgeContext& context, const TCallMessage& call) {
    const Platform::FileDialogOptions options = ReadFileDialogOptions(call.Data, "Save file");
    // Off by default: a page that wants the user asked before an existing file is chosen must pass
    // overwritePrompt.
    const bool overwritePrompt = GetArgBoolean(call.Data, "overwritePrompt", false);
    Platform::FileDialogs& dialogs = *context.Services.FileDialogs;
    return AnswerChoice(dialogs.SaveFile(context.MainForm.Handle(), options, overwritePrompt),
                        TChosen::File);
}

TCallAnswer DialogsSelFolder(TBridgeContext& context, const TCallMessage& call) {
    // The folder dialog has always shared the save dialog's default title.
    const std::string title = GetArgString(call.Data, "title", "Save file");
    Platform::FileDialogs& dialogs = *context.Services.FileDialogs;
    return AnswerChoice(dialogs.SelectFolder(context.MainForm.Handle(), title), TChosen::Folder);
}

} // namespace Vantrel::Bridge
