/*
 * Checks a call's required text, then passes it to the desktop shell, the command runner or the
 * window list held in the context's services. An empty required argument raises EArgumentError
 * before the service is used. Opening and showing an item report through a platform result, while
 * command output and window captions come back as plain values, so a failure there has to arrive
 * as an exception.
 */
#include "bridge/Shell.hpp"

#include "bridge/BridgeArguments.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/DesktopShell.hpp"
#include "platform/FormWindows.hpp"
#include "platform/WindowList.hpp"

namespace Vantrel::Bridge {

TCallAnswer ShellExecute(TBridgeContext& context, const TCallMessage& call) {
    const std::string filePath = GetArgString(call.Data, "filePath", "");
    const std::string arguments = GetArgString(call.Data, "arguments", "");
    if (filePath.empty()) {
        throw EArgumentError("Missing filePath");
    }
    // Only the path is required: empty `arguments` go to the shell as they are.
    Platform::DesktopShell& shell = *context.Services.Shell;
    return TCallAnswer::FromResult(shell.Open(filePath, arguments, context.MainForm.Handle()));
}

TCallAnswer ShellExplore(TBridgeContext& context, const TCallMessage& call) {
    const std::string filePath = GetArgString(call.Data, "filePath", "");
    if (filePath.empty()) {
        throw EArgumentError("Missing filePath");
    }
    Platform::DesktopShell& shell = *context.Services.Shell;
    return TCallAnswer::FromResult(shell.ShowItem(filePath, context.MainForm.Handle()));
}

TCallAnswer ShellCommand(TBridgeContext& context, const TCallMessage& call) {
    const std::string command = GetArgString(call.Data, "command", "");
    if (command.empty()) {
        throw EArgumentError("Missing command");
    }
    // An empty working directory is no error here; the runner receives it unchanged.
    const std::string workingDir = GetArgString(call.Data, "workingDir", "");
    // Only the exact word: "True" keeps the window hidden.
    const bool showWindow = GetArgString(call.Data, "showWindow", "false") == "true";
    Platform::CommandRunner& runner = *context.Services.CommandRunner;
    const std::string output = runner.RunCapturingOutput(
        command, workingDir,
        showWindow ? Platform::CommandWindow::Shown : Platform::CommandWindow::Hidden);
    // Any returned text counts as success, empty output included, and no exit status is passed on.
    return TCallAnswer::Success(output);
}

TCallAnswer ShellWindows(TBridgeContext& context, const TCallMessage&) {
    Platform::WindowList& windows = *context.Services.WindowList;
    return TCallAnswer::Success(windows.Captions());
}

} // namespace Vantrel::Bridge
