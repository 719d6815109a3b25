#include "bridge/Shell.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "bridge/Services.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/DesktopShell.hpp"
#include "platform/WindowList.hpp"

namespace Vantrel::Bridge {

namespace {

void AnswerShellResult(TBridgeContext& context, const TCallMessage& call,
                       const Platform::Result<void>& result) {
    if (result) {
        context.SendSuccess(call.Uuid, Result::Literal(true));
    } else {
        context.SendFailure(call.Uuid, Result::Quoted(result.ErrorMessage()));
    }
}

} // namespace

void ShellExecute(TBridgeContext& context, const TCallMessage& call) {
    const std::string filePath = GetArgString(call.Data, "filePath", "");
    const std::string arguments = GetArgString(call.Data, "arguments", "");
    if (filePath.empty()) {
        context.SendFailure(call.Uuid, Result::Fixed("Missing filePath"));
        return;
    }
    Platform::DesktopShell& shell = RequireService(context.Services.Shell, "desktop shell");
    AnswerShellResult(context, call, shell.Open(filePath, arguments, MainWindowHandle(context)));
}

void ShellExplore(TBridgeContext& context, const TCallMessage& call) {
    const std::string filePath = GetArgString(call.Data, "filePath", "");
    if (filePath.empty()) {
        context.SendFailure(call.Uuid, Result::Fixed("Missing filePath"));
        return;
    }
    Platform::DesktopShell& shell = RequireService(context.Services.Shell, "desktop shell");
    AnswerShellResult(context, call, shell.ShowItem(filePath, MainWindowHandle(context)));
}

void ShellCommand(TBridgeContext& context, const TCallMessage& call) {
    const std::string command = GetArgString(call.Data, "command", "");
    if (command.empty()) {
        context.SendFailure(call.Uuid, Result::Fixed("Missing command"));
        return;
    }
    const std::string workingDir = GetArgString(call.Data, "workingDir", "");
    // Only the exact word: "True" keeps the window hidden.
    const bool showWindow = GetArgString(call.Data, "showWindow", "false") == "true";
    Platform::CommandRunner& runner = RequireService(context.Services.CommandRunner, "commands");
    const std::string output = runner.RunCapturingOutput(
        command, workingDir,
        showWindow ? Platform::CommandWindow::Shown : Platform::CommandWindow::Hidden);
    context.SendSuccess(call.Uuid, Result::Escaped(output));
}

void ShellWindows(TBridgeContext& context, const TCallMessage& call) {
    Platform::WindowList& windows = RequireService(context.Services.WindowList, "window list");
    context.SendSuccess(call.Uuid, Result::Array(windows.Captions()));
}

} // namespace Vantrel::Bridge
