/*
 * Answers the page's file calls: a handler reads its arguments from the call, passes UTF-8 paths
 * to functions that know nothing of the page, and wraps what they return. Text and other contents
 * are written through one path: a bytes maker feeds a TByteOutput, whose buffer feeds a file
 * replacement, and the target changes when that is committed at the end. Bad arguments and failed
 * writes leave as exceptions, while a missing archive entry is an ordinary failure answer.
 * Extraction has two sources, an application folder or the archive, and the folder wins where the
 * context has one.
 */
#include "bridge/Files.hpp"

#include "archive/EntryFiles.hpp"
#include "archive/FolderArchive.hpp"
#include "archive/MemIniFile.hpp"
#include "archive/ZipArchive.hpp"
#include "bridge/Base64.hpp"
#include "bridge/BridgeArguments.hpp"
#include "bridge/FileReading.hpp"
#include "platform/FileOperations.hpp"
#include "shared/Paths.hpp"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace Vantrel::Bridge {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnd = "\r\n";

// The error code is dropped on purpose: a failed query comes back as a status that FileExistsAt
// can test, instead of as an exception.
std::filesystem::file_status StatusOf(const std::string& path) {
    std::error_code error;
    return std::filesystem::status(Shared::Paths::PathFromUtf8(path), error);
}

// Holds the bytes in memory for TextFileBytes. The view given to Write is copied, so it need not
// outlive the call.
class TStringOutput final : public TByteOutput {
  public:
    void Write(std::string_view bytes) override { Bytes.append(bytes); }
    std::string Bytes;
};

// The bytes of a file replaced whole, gathered into writes of a fixed size:
// the lines of a text come a few bytes at a time.
class TBufferedFileOutput final : public TByteOutput {
  public:
    static constexpr std::size_t BufferSize = 256 * 1024;

    // Begins the replacement at once, so a target that cannot be written is reported before any
    // bytes are made. `path_` is set first because Throw puts it in the message.
    TBufferedFileOutput(const std::string& path, Platform::LinkAtTarget link) : path_(path) {
        Platform::Result<Platform::FileReplacement> begun =
            Platform::FileReplacement::Begin(path, link);
        if (!begun) {
            Throw(begun.ErrorMessage());
        }
        replacement_.emplace(std::move(begun.Value()));
        // The buffer never holds more than BufferSize, so this one allocation serves the whole
        // file.
        buffer_.reserve(BufferSize);
    }

    void Write(std::string_view bytes) override {
        // Exactly full is still allowed. With 262,000 bytes held, 200 more would make 262,200,
        // over 262,144, so the held bytes go out first and the 200 start the buffer anew.
        if (buffer_.size() + bytes.size() > BufferSize) {
            Flush();
            // A piece as large as the buffer gains nothing from being copied into it. It goes
            // straight on, after the flush above, so the bytes keep their order.
            if (bytes.size() >= BufferSize) {
                Pass(bytes);
                return;
            }
        }
        buffer_.append(bytes);
    }

    // Must be the last call: the tail of the file is still in the buffer until here, and an output
    // destroyed without it leaves the replacement uncommitted.
    void Commit() {
        Flush();
        if (const Platform::Result<void> committed = replacement_->Commit(); !committed) {
            Throw(committed.ErrorMessage());
        }
    }

  private:
    // The buffer may be empty here, as when the first piece is a very large one or the file has no
    // bytes; Pass is then given an empty view.
    void Flush() {
        Pass(buffer_);
        buffer_.clear();
    }
    void Pass(std::string_view bytes) {
        if (const Platform::Result<void> written = replacement_->Write(bytes); !written) {
            Throw(written.ErrorMessage());
        }
    }
    // Begin, write and commit failures share this one wording, so the caller sees the same message
    // form whichever step failed.
    [[noreturn]] void Throw(const std::string& reason) const {
        throw std::runtime_error("Cannot create file \"" + path_ + "\". " + reason);
    }

    std::string path_;
    std::optional<Platform::FileReplacement> replacement_;
    std::string buffer_;
};

// The call's `contents` where the call holds them, when they are text: they
// may be large, and are read only once. Other values are converted into
// `converted` as GetArgString reads them.
std::string_view ContentsArgument(const TCallMessage& call, std::string& converted) {
    // The returned view points either into `call` or into `converted`, so both must outlive its
    // use. Taking the string by reference avoids a copy of the contents.
    if (const auto contents = call.Data.find("contents");
        contents != call.Data.end() && contents->is_string()) {
        return contents->get_ref<const std::string&>();
    }
    converted = GetArgString(call.Data, "contents", "");
    return converted;
}

} // namespace

void WriteTextFileBytes(std::string_view contents, const TTextFileFormat& format,
                        TByteOutput& output) {
    // Without a NUL, find gives npos and the whole text is kept. The cut comes before the format
    // is looked at, so it holds for Keep too.
    contents = contents.substr(0, contents.find('\0'));
    // The mark does not depend on the text: empty contents still give a file of these three bytes.
    if (format.ByteOrderMark) {
        output.Write(ByteOrderMark);
    }
    // Nothing is added at the end here, unlike below, where a last line without a break gets one.
    if (format.LineEnding == TLineEnding::Keep) {
        output.Write(contents);
        return;
    }
    const std::string_view lineEnd = format.LineEnding == TLineEnding::CrLf ? LineEnd : "\n";
    std::size_t lineStart = 0;
    // For "a\r\n\nb" with LF the passes write "a\n", "\n" and "b\n". For "a\n" the start reaches
    // the size after one pass, so no empty line follows; empty text makes no pass at all.
    while (lineStart < contents.size()) {
        const std::size_t found = contents.find_first_of("\r\n", lineStart);
        if (found == std::string_view::npos) {
            output.Write(contents.substr(lineStart));
            output.Write(lineEnd);
            break;
        }
        output.Write(contents.substr(lineStart, found - lineStart));
        output.Write(lineEnd);
        // CR LF must be skipped as one break, or it would give an extra empty line. The size test
        // keeps a CR at the very end from reading past the text. LF followed by CR counts as two
        // breaks.
        const bool crLf =
            contents[found] == '\r' && found + 1 < contents.size() && contents[found + 1] == '\n';
        lineStart = found + (crLf ? 2 : 1);
    }
}

std::string TextFileBytes(std::string_view contents, const TTextFileFormat& format) {
    TStringOutput bytes;
    WriteTextFileBytes(contents, format, bytes);
    // A member is not moved by a plain return, so without std::move the whole text would be
    // copied.
    return std::move(bytes.Bytes);
}

std::optional<TLineEnding> LineEndingNamed(std::string_view name) {
    // Each pair holds a `const char*`, which gives the list one element type; the comparison with
    // `name` is still by characters, so "CRLF" does not match.
    for (const auto& [text, ending] :
         {std::pair{"crlf", TLineEnding::CrLf}, std::pair{"lf", TLineEnding::Lf},
          std::pair{"keep", TLineEnding::Keep}}) {
        if (name == text) {
            return ending;
        }
    }
    return std::nullopt;
}

void WriteFileCreatingFolders(const std::string& path, std::string_view contents,
                              const TFileBytesMaker& makeBytes) {
    // A bare name such as "notes.txt" has an empty parent, and then there is no folder to create.
    const std::string folder =
        Platform::Utf8FromPath(Shared::Paths::PathFromUtf8(path).parent_path());
    if (!folder.empty()) {
        if (const Platform::Result<void> created = Platform::CreateFolderPath(folder); !created) {
            throw std::runtime_error("Cannot create file \"" + path + "\". " +
                                     created.ErrorMessage());
        }
    }
    TBufferedFileOutput output(path, Platform::LinkAtTarget::Follow);
    // If this throws, Commit is not reached and the target stays as it was. Folders created above
    // are not removed again.
    makeBytes(contents, output);
    output.Commit();
}

// One status serves both tests, so they judge the same moment. Anything that exists and is not a
// folder counts as a file.
bool FileExistsAt(const std::string& path) {
    const std::filesystem::file_status status = StatusOf(path);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool DeleteFileAt(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file = Shared::Paths::PathFromUtf8(path);
    // std::filesystem::remove would also delete an empty folder, so folders are turned away first.
    // symlink_status looks at the link itself: a symbolic link to a folder is not refused here,
    // and remove takes the link, not what it points to.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(file, error))) {
        return false;
    }
    // With nothing at the path, remove gives false without an error, so a missing file also
    // answers false.
    return std::filesystem::remove(file, error) && !error;
}

TExtractOutcome ExtractAppFile(const Archive::TZipArchive* archive, std::string_view dirName,
                               std::string_view sourceFile, const std::string& targetFile) {
    // No separator is put between the two: "app/" and "a.txt" give "app/a.txt", but "app" would
    // give "appa.txt".
    const std::string entryName = std::string(dirName) + std::string(sourceFile);
    // No archive at all is treated like an archive without the entry.
    const int index = archive != nullptr ? archive->FindFile(entryName) : -1;
    if (index < 0) {
        return TExtractOutcome::NotFound;
    }
    const Archive::TEntryFileResult extracted =
        Archive::ExtractEntryToFile(*archive, static_cast<std::size_t>(index), targetFile);
    // A write failure is told apart because its reason is in `writeError` and concerns the target;
    // the other failures concern the entry and are described from the result code.
    if (extracted.result == Archive::ExtractResult::WriteFailed) {
        throw std::runtime_error("Cannot create file \"" + targetFile + "\". " +
                                 extracted.writeError);
    }
    if (!extracted) {
        throw std::runtime_error("Cannot extract \"" + entryName + "\": " +
                                 std::string(Archive::DescribeExtractResult(extracted.result)));
    }
    return TExtractOutcome::Extracted;
}

std::string FilePathArgument(const TBridgeContext& context, const TCallMessage& call) {
    return GetArgAppPath(call.Data, "filePath", context.AppDirPath);
}

TCallAnswer WriteContentsToFile(TBridgeContext& context, const TCallMessage& call,
                                const TFileBytesMaker& makeBytes) {
    const std::string path = FilePathArgument(context, call);
    // Declared here so that it lives until the write is done: the contents view may point into it.
    std::string converted;
    WriteFileCreatingFolders(path, ContentsArgument(call, converted), makeBytes);
    return TCallAnswer::Success(true);
}

TCallAnswer FilesFileExists(TBridgeContext& context, const TCallMessage& call) {
    return TCallAnswer::Success(FileExistsAt(FilePathArgument(context, call)));
}

TCallAnswer FilesDeleteFile(TBridgeContext& context, const TCallMessage& call) {
    // A refused deletion is a successful call that answers false, not a failure.
    return TCallAnswer::Success(DeleteFileAt(FilePathArgument(context, call)));
}

TCallAnswer FilesWriteTextFile(TBridgeContext& context, const TCallMessage& call) {
    TTextFileFormat format;
    format.ByteOrderMark = GetArgBoolean(call.Data, "bom", true);
    const std::string ending = GetArgString(call.Data, "lineEnding", "crlf");
    // Checked before WriteContentsToFile, so an unknown name creates no folder and touches no
    // file.
    const std::optional<TLineEnding> lineEnding = LineEndingNamed(ending);
    if (!lineEnding) {
        throw EArgumentError("Unknown lineEnding \"" + ending +
                             "\": it is \"crlf\", \"lf\" or \"keep\"");
    }
    format.LineEnding = *lineEnding;
    // Capturing `format` by reference is enough, since the maker runs before this call returns.
    return WriteContentsToFile(context, call,
                               [&format](std::string_view contents, TByteOutput& output) {
                                   WriteTextFileBytes(contents, format, output);
                               });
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
    const std::string dirName = context.ProjectINI.ReadString("App", "DirName", "");
    // With an application folder the entry is an ordinary file to be copied, and the archive is
    // not tried even when the folder lacks it.
    if (context.AppFolder != nullptr) {
        const std::optional<std::string> file =
            context.AppFolder->FileOfEntry(dirName + sourceFile);
        if (!file) {
            return TCallAnswer::Failure("File not found");
        }
        CopyFileItem(*file, targetFile, TExistingTarget::Replace);
        return TCallAnswer::Success(true);
    }
    if (ExtractAppFile(context.ExeZip, dirName, sourceFile, targetFile) ==
        TExtractOutcome::NotFound) {
        return TCallAnswer::Failure("File not found");
    }
    return TCallAnswer::Success(true);
}

TCallAnswer FilesReadTextFile(TBridgeContext& context, const TCallMessage& call) {
    const std::string path = FilePathArgument(context, call);
    const std::string name = GetArgString(call.Data, "encoding", "utf-8");
    // The encoding is settled before the file is read, so a wrong name costs no reading.
    const std::optional<TTextEncoding> encoding = TextEncodingNamed(name);
    if (!encoding) {
        throw EArgumentError("Unknown encoding \"" + name +
                             "\": it is \"utf-8\", \"utf-16\" or \"ansi\"");
    }
    return TCallAnswer::Success(DecodeTextFile(ReadWholeFileAt(path), *encoding));
}

TCallAnswer FilesReadBinaryFile(TBridgeContext& context, const TCallMessage& call) {
    // The file is held whole in memory along with its Base64 text, which is a third larger: 3
    // bytes become 4 characters.
    return TCallAnswer::Success(EncodeBase64(ReadWholeFileAt(FilePathArgument(context, call))));
}

namespace {

// The arguments that copying and moving have in common, with both paths already resolved.
struct TTransfer {
    std::string Source;
    std::string Target;
    TExistingTarget Existing;
};

TTransfer ReadTransfer(const TBridgeContext& context, const TCallMessage& call) {
    TTransfer transfer;
    transfer.Source = GetArgAppPath(call.Data, "source", context.AppDirPath);
    transfer.Target = GetArgAppPath(call.Data, "target", context.AppDirPath);
    // Without `overwrite` an existing target is kept, so a page must ask for replacement
    // explicitly.
    transfer.Existing = GetArgBoolean(call.Data, "overwrite", false) ? TExistingTarget::Replace
                                                                     : TExistingTarget::Keep;
    return transfer;
}

} // namespace

TCallAnswer FilesCopyFile(TBridgeContext& context, const TCallMessage& call) {
    const TTransfer transfer = ReadTransfer(context, call);
    CopyFileItem(transfer.Source, transfer.Target, transfer.Existing);
    return TCallAnswer::Success(true);
}

TCallAnswer FilesMoveFile(TBridgeContext& context, const TCallMessage& call) {
    const TTransfer transfer = ReadTransfer(context, call);
    MoveFileItem(transfer.Source, transfer.Target, transfer.Existing);
    return TCallAnswer::Success(true);
}

// `modified` starts as null so that the key is present even when the system gives no time.
TAnswerResult FileSystemItemResult(const TFileSystemItem& item) {
    TAnswerResult result = {{"name", item.Name},
                            {"isFolder", item.IsFolder},
                            {"size", item.Size},
                            {"modified", nullptr}};
    if (item.Modified) {
        result["modified"] = *item.Modified;
    }
    return result;
}

TCallAnswer FilesGetInfo(TBridgeContext& context, const TCallMessage& call) {
    const std::optional<TFileSystemItem> item = FileSystemItemAt(FilePathArgument(context, call));
    // A missing item answers exists false, isFolder false, size 0 and modified null, so the page
    // finds the same keys either way.
    TAnswerResult info = {{"exists", item.has_value()},
                          {"isFolder", item && item->IsFolder},
                          {"size", item ? item->Size : 0},
                          {"modified", nullptr}};
    if (item && item->Modified) {
        info["modified"] = *item->Modified;
    }
    return TCallAnswer::Success(std::move(info));
}

} // namespace Vantrel::Bridge
