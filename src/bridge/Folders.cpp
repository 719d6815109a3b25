#include "bridge/Folders.hpp"

#include "bridge/BridgeArguments.hpp"
#include "shared/Paths.hpp"
#include "shared/SysUtils.hpp"

#include <filesystem>
#include <system_error>

namespace Vantrel::Bridge {

using Shared::TSysUtils;

namespace {

// The folder named by the call's `dirPath`; raises the argument error when
// it is missing.
std::string ReadDirPath(const TBridgeContext& context, const TCallMessage& call) {
    const std::string dirPath = GetArgString(call.Data, "dirPath", "");
    if (dirPath.empty()) {
        throw EArgumentError("Missing dirPath");
    }
    return Shared::Paths::ResolveAppPath(dirPath, context.AppDirPath);
}

} // namespace

bool FolderExistsAt(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(Shared::Paths::PathFromUtf8(path), error);
}

TCallAnswer FoldersDirExists(TBridgeContext& context, const TCallMessage& call) {
    return TCallAnswer::Success(FolderExistsAt(ReadDirPath(context, call)));
}

TCallAnswer FoldersDeleteDir(TBridgeContext& context, const TCallMessage& call) {
    return TCallAnswer::Success(TSysUtils::DeleteDirectory(ReadDirPath(context, call)));
}

TCallAnswer FoldersGetTempDir(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success(TSysUtils::GetTempDirPath());
}

TCallAnswer FoldersGetUserDocumentsDir(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success(TSysUtils::GetUserDocumentsDirPath());
}

TCallAnswer FoldersGetUserDesktopDir(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success(TSysUtils::GetUserDesktopDirPath());
}

TCallAnswer FoldersGetAppExecutableDir(TBridgeContext& context, const TCallMessage&) {
    return TCallAnswer::Success(Shared::Paths::IncludeTrailingPathDelimiter(context.AppDirPath));
}

TCallAnswer FoldersGetAppDataDir(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success(TSysUtils::GetUserAppDataDirPath());
}

} // namespace Vantrel::Bridge
