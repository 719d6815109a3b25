#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"

#include <string>

// vtl.folders: folders next to the application and the user's own.
namespace Vantrel::Bridge {

// A folder exists at the path; links are followed.
bool FolderExistsAt(const std::string& path);

TCallAnswer FoldersDirExists(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FoldersDeleteDir(TBridgeContext& context, const TCallMessage& call);
// Each answers the folder with its trailing delimiter.
TCallAnswer FoldersGetTempDir(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FoldersGetUserDocumentsDir(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FoldersGetUserDesktopDir(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FoldersGetAppExecutableDir(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FoldersGetAppDataDir(TBridgeContext& context, const TCallMessage& call);

// [{name, isFolder, size, modified}] of the folder's items, sorted by name.
TCallAnswer FoldersList(TBridgeContext& context, const TCallMessage& call);
// The folder and its missing parents; true once it is there.
TCallAnswer FoldersCreate(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
