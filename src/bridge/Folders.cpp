/*
 * Answers the page's folder calls, each in one step: the handler resolves `dirPath` or asks for a
 * well-known folder, and wraps the outcome. Existence and deletion report through the answered
 * value, while listing and creating let the exceptions of the file system functions through. No
 * state is kept between calls.
 */
#include "bridge/Folders.hpp"

#include "bridge/BridgeArguments.hpp"
#include "bridge/FileSystemItems.hpp"
#include "bridge/Files.hpp"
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
    return GetArgAppPath(call.Data, "dirPath", context.AppDirPath);
}

} // namespace

bool FolderExistsAt(const std::string& path) {
    std::error_code error;
    // The error code keeps this from throwing on a failed query: a path that cannot be examined
    // counts as no folder.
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
    // AppDirPath gets its delimiter here, so a page can append a file name directly.
    return TCallAnswer::Success(Shared::Paths::IncludeTrailingPathDelimiter(context.AppDirPath));
}

TCallAnswer FoldersGetAppDataDir(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success(TSysUtils::GetUserAppDataDirPath());
}

TCallAnswer FoldersList(TBridgeContext& context, const TCallMessage& call) {
    // Made an array from the start: a default value would be null, and an empty folder must answer
    // [].
    TAnswerResult items = TAnswerResult::array();
    for (const TFileSystemItem& item : ListFolder(ReadDirPath(context, call))) {
        items.push_back(FileSystemItemResult(item));
    }
    return TCallAnswer::Success(std::move(items));
}

TCallAnswer FoldersCreate(TBridgeContext& context, const TCallMessage& call) {
    // Throws when the folder is not there afterwards, so the true below is reached only on
    // success.
    CreateFolderWithParents(ReadDirPath(context, call));
    return TCallAnswer::Success(true);
}

} // namespace Vantrel::Bridge
