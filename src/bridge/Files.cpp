#include "bridge/Files.hpp"

#include "archive/MemIniFile.hpp"
#include "archive/ZipArchive.hpp"
#include "bridge/BridgeArguments.hpp"
#include "platform/FileOperations.hpp"
#include "shared/Paths.hpp"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Vantrel::Bridge {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnd = "\r\n";

std::filesystem::file_status StatusOf(const std::string& path) {
    std::error_code error;
    return std::filesystem::status(Shared::Paths::PathFromUtf8(path), error);
}

} // namespace

std::string TextFileBytes(std::string_view contents) {
    contents = contents.substr(0, contents.find('\0'));
    std::string bytes(ByteOrderMark);
    std::size_t lineStart = 0;
    while (lineStart < contents.size()) {
        const std::size_t lineEnd = contents.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) {
            bytes.append(contents.substr(lineStart));
            bytes.append(LineEnd);
            break;
        }
        bytes.append(contents.substr(lineStart, lineEnd - lineStart));
        bytes.append(LineEnd);
        const bool crLf = contents[lineEnd] == '\r' && lineEnd + 1 < contents.size() &&
                          contents[lineEnd + 1] == '\n';
        lineStart = lineEnd + (crLf ? 2 : 1);
    }
    return bytes;
}

void WriteFileCreatingFolders(const std::string& path, std::string_view bytes) {
    const std::filesystem::path folder = Shared::Paths::PathFromUtf8(path).parent_path();
    if (!folder.empty()) {
        // A folder that cannot be made shows in the file's own error below.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    if (const Platform::Result<void> written = Platform::WriteWholeFile(path, bytes); !written) {
        throw std::runtime_error("Cannot create file \"" + path + "\". " + written.ErrorMessage());
    }
}

bool FileExistsAt(const std::string& path) {
    const std::filesystem::file_status status = StatusOf(path);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool DeleteFileAt(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file = Shared::Paths::PathFromUtf8(path);
    if (std::filesystem::is_directory(std::filesystem::symlink_status(file, error))) {
        return false;
    }
    return std::filesystem::remove(file, error) && !error;
}

TExtractOutcome ExtractAppFile(const Archive::TZipArchive* archive, std::string_view dirName,
                               std::string_view sourceFile, const std::string& targetFile) {
    const std::string entryName = std::string(dirName) + std::string(sourceFile);
    const int index = archive != nullptr ? archive->FindFile(entryName) : -1;
    if (index < 0) {
        return TExtractOutcome::NotFound;
    }
    // Read whole before the target is touched: a damaged entry must not
    // cost the user the file it would have replaced.
    std::string content;
    if (const Archive::ExtractResult result =
            archive->Extract(static_cast<std::size_t>(index), content);
        result != Archive::ExtractResult::Extracted) {
        throw std::runtime_error("Cannot extract \"" + entryName +
                                 "\": " + std::string(Archive::DescribeExtractResult(result)));
    }
    if (const Platform::Result<void> written = Platform::WriteWholeFile(targetFile, content);
        !written) {
        throw std::runtime_error("Cannot create file \"" + targetFile + "\". " +
                                 written.ErrorMessage());
    }
    return TExtractOutcome::Extracted;
}

std::string FilePathArgument(const TBridgeContext& context, const TCallMessage& call) {
    const std::string filePath = GetArgString(call.Data, "filePath", "");
    if (filePath.empty()) {
        throw EArgumentError("Missing filePath");
    }
    return Shared::Paths::ResolveAppPath(filePath, context.AppDirPath);
}

TCallAnswer WriteContentsToFile(TBridgeContext& context, const TCallMessage& call,
                                std::string (*bytesOf)(std::string_view contents)) {
    const std::string path = FilePathArgument(context, call);
    const std::string contents = GetArgString(call.Data, "contents", "");
    WriteFileCreatingFolders(path, bytesOf(contents));
    return TCallAnswer::Success(true);
}

TCallAnswer FilesFileExists(TBridgeContext& context, const TCallMessage& call) {
    return TCallAnswer::Success(FileExistsAt(FilePathArgument(context, call)));
}

TCallAnswer FilesDeleteFile(TBridgeContext& context, const TCallMessage& call) {
    return TCallAnswer::Success(DeleteFileAt(FilePathArgument(context, call)));
}

TCallAnswer FilesWriteTextFile(TBridgeContext& context, const TCallMessage& call) {
    return WriteContentsToFile(context, call, TextFileBytes);
}

TCallAnswer FilesExtractFile(TBridgeContext& context, const TCallMessage& call) {
    const std::string sourceFile = GetArgString(call.Data, "sourceFile", "");
    const std::string targetFile = GetArgString(call.Data, "targetFile", "");
    if (sourceFile.empty()) {
        throw EArgumentError("Missing sourceFile");
    }
    if (targetFile.empty()) {
        throw EArgumentError("Missing targetFile");
    }
    const std::string dirName = context.ProjectINI != nullptr
                                    ? context.ProjectINI->ReadString("App", "DirName", "")
                                    : std::string();
    if (ExtractAppFile(context.ExeZip, dirName, sourceFile, targetFile) ==
        TExtractOutcome::NotFound) {
        return TCallAnswer::Failure("File not found");
    }
    return TCallAnswer::Success(true);
}

} // namespace Vantrel::Bridge
