#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallMessage.hpp"

#include <string>

// vtl.folders: folders next to the application and the user's own.
namespace Vantrel::Bridge {

// A folder exists at the path; links are followed.
bool FolderExistsAt(const std::string& path);

void FoldersDirExists(TBridgeContext& context, const TCallMessage& call);
void FoldersDeleteDir(TBridgeContext& context, const TCallMessage& call);
// Each answers the folder with its trailing delimiter.
void FoldersGetTempDir(TBridgeContext& context, const TCallMessage& call);
void FoldersGetUserDocumentsDir(TBridgeContext& context, const TCallMessage& call);
void FoldersGetUserDesktopDir(TBridgeContext& context, const TCallMessage& call);
void FoldersGetAppExecutableDir(TBridgeContext& context, const TCallMessage& call);
void FoldersGetAppDataDir(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
