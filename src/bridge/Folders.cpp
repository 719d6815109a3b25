#include "bridge/Folders.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/BridgeProtocol.hpp"
#include "shared/Paths.hpp"
#include "shared/SysUtils.hpp"

#include <filesystem>
#include <system_error>

namespace Vantrel::Bridge {

using Shared::TSysUtils;

namespace {

// The folder named by the call's `dirPath`, or nullopt after answering that
// it is missing.
std::optional<std::string> ReadDirPath(TBridgeContext& context, const TCallMessage& call) {
    const std::string dirPath = GetArgString(call.Data, "dirPath", "");
    if (dirPath.empty()) {
        context.SendFailure(call.Uuid, Result::Fixed("Missing dirPath"));
        return std::nullopt;
    }
    return Shared::Paths::ResolveAppPath(dirPath, context.AppDirPath);
}

} // namespace

bool FolderExistsAt(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(Shared::Paths::PathFromUtf8(path), error);
}

void FoldersDirExists(TBridgeContext& context, const TCallMessage& call) {
    if (const std::optional<std::string> path = ReadDirPath(context, call)) {
        context.SendSuccess(call.Uuid, Result::Literal(FolderExistsAt(*path)));
    }
}

void FoldersDeleteDir(TBridgeContext& context, const TCallMessage& call) {
    if (const std::optional<std::string> path = ReadDirPath(context, call)) {
        context.SendSuccess(call.Uuid, Result::Literal(TSysUtils::DeleteDirectory(*path)));
    }
}

void FoldersGetTempDir(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Escaped(TSysUtils::GetTempDirPath()));
}

void FoldersGetUserDocumentsDir(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Escaped(TSysUtils::GetUserDocumentsDirPath()));
}

void FoldersGetUserDesktopDir(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Escaped(TSysUtils::GetUserDesktopDirPath()));
}

void FoldersGetAppExecutableDir(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Escaped(Shared::Paths::IncludeTrailingPathDelimiter(
                                       context.AppDirPath)));
}

void FoldersGetAppDataDir(TBridgeContext& context, const TCallMessage& call) {
    context.SendSuccess(call.Uuid, Result::Escaped(TSysUtils::GetUserAppDataDirPath()));
}

} // namespace Vantrel::Bridge
