#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"
#include "bridge/FileSystemItems.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// vtl.files: files next to the application and out of its archive.
namespace Vantrel::Bridge {

// Where a file's bytes go as they are made, piece by piece, so that no copy
// of the whole file need be held.
class TByteOutput {
  public:
    virtual ~TByteOutput() = default;
    virtual void Write(std::string_view bytes) = 0;
};

enum class TLineEnding { CrLf, Lf, Keep };
// How writeTextFile stores a text; the default is how it always has.
struct TTextFileFormat {
    bool ByteOrderMark = true;
    TLineEnding LineEnding = TLineEnding::CrLf;
};

// What writeTextFile stores for `contents`: the UTF-8 byte-order mark, then
// every line ended by CR LF. The text ends at its first NUL; CR LF, a lone CR
// and a lone LF each end a line, and a break at the very end adds no line.
// `format` may leave the mark out, end the lines by LF, or keep them as the
// text has them.
void WriteTextFileBytes(std::string_view contents, const TTextFileFormat& format,
                        TByteOutput& output);
std::string TextFileBytes(std::string_view contents, const TTextFileFormat& format = {});
// "crlf", "lf" or "keep", exactly; nullopt for any other.
std::optional<TLineEnding> LineEndingNamed(std::string_view name);

// Makes a file's bytes from a call's contents; throws what the contents
// cannot give.
using TFileBytesMaker = std::function<void(std::string_view contents, TByteOutput& output)>;

// Creates the file's folder and its missing parents, then replaces the file
// with the bytes `makeBytes` gives, through a buffer of a fixed size: the
// file is replaced whole or, when anything fails, left as it was. Throws
// std::runtime_error with the system's reason when the file cannot be
// written, and what `makeBytes` throws.
void WriteFileCreatingFolders(const std::string& path, std::string_view contents,
                              const TFileBytesMaker& makeBytes);

// A file (not a folder) exists at the path; links are followed.
bool FileExistsAt(const std::string& path);
// Deletes a file; false for a folder or when the system refuses.
bool DeleteFileAt(const std::string& path);

enum class TExtractOutcome { Extracted, NotFound };
// Copies the archive entry `dirName` + `sourceFile` (the two joined as they
// are) to `targetFile`, streamed through a buffer of a fixed size. Nothing is
// created when the entry is missing, and an entry that cannot be read or a
// target that cannot be written whole leaves the target as it was. Throws
// std::runtime_error when the entry cannot be read or the target written.
TExtractOutcome ExtractAppFile(const Archive::TZipArchive* archive, std::string_view dirName,
                               std::string_view sourceFile, const std::string& targetFile);

// The file the call's `filePath` names, resolved against the application's
// folder. Without one, raises EArgumentError "Missing filePath".
std::string FilePathArgument(const TBridgeContext& context, const TCallMessage& call);

// A call that writes its `contents` to the file `filePath` names:
// `makeBytes` turns the contents into the file's bytes. What it or the write
// throws is the call's failure.
TCallAnswer WriteContentsToFile(TBridgeContext& context, const TCallMessage& call,
                                const TFileBytesMaker& makeBytes);

TCallAnswer FilesFileExists(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FilesDeleteFile(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FilesWriteTextFile(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FilesExtractFile(TBridgeContext& context, const TCallMessage& call);

// The file's text as UTF-8: `encoding` "utf-8" (the default), "utf-16" or
// "ansi", as DecodeTextFile reads them.
TCallAnswer FilesReadTextFile(TBridgeContext& context, const TCallMessage& call);
// The file's bytes as Base64 text.
TCallAnswer FilesReadBinaryFile(TBridgeContext& context, const TCallMessage& call);
// `source` to `target`; an existing target only with `overwrite`.
TCallAnswer FilesCopyFile(TBridgeContext& context, const TCallMessage& call);
TCallAnswer FilesMoveFile(TBridgeContext& context, const TCallMessage& call);

// {name, isFolder, size, modified} of an item, as the page gets it.
TAnswerResult FileSystemItemResult(const TFileSystemItem& item);
// {exists, isFolder, size, modified}; a missing item is not an error.
TCallAnswer FilesGetInfo(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
