#include "browser/PageRequests.hpp"

#include "archive/FolderArchive.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipEntryReader.hpp"
#include "platform/Target.hpp"
#include "shared/MimeTypes.hpp"
#include "shared/Paths.hpp"
#include "shared/StrUtils.hpp"
#include "shared/Unicode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <variant>

namespace Vantrel::Browser {

namespace {

constexpr std::string_view FileScheme = "file:///";

class TTextSource final : public Engine::IByteSource {
  public:
    explicit TTextSource(std::string text) : text_(std::move(text)) {}

    std::uint64_t Size() const override { return text_.size(); }
    bool Seek(std::uint64_t position) override {
        position_ = static_cast<std::size_t>(std::min<std::uint64_t>(position, text_.size()));
        return true;
    }
    bool Read(std::span<std::byte> buffer, std::size_t& read) override {
        read = std::min(buffer.size(), text_.size() - position_);
        std::memcpy(buffer.data(), text_.data() + position_, read);
        position_ += read;
        return true;
    }

  private:
    std::string text_;
    std::size_t position_ = 0;
};

class TArchiveEntrySource final : public Engine::IByteSource {
  public:
    explicit TArchiveEntrySource(Archive::TZipEntryReader reader) : reader_(std::move(reader)) {}

    std::uint64_t Size() const override { return reader_.Size(); }
    bool Seek(std::uint64_t position) override {
        return reader_.Seek(position) == Archive::ExtractResult::Extracted;
    }
    bool Read(std::span<std::byte> buffer, std::size_t& read) override {
        return reader_.Read(buffer, read) == Archive::ExtractResult::Extracted;
    }

  private:
    Archive::TZipEntryReader reader_;
};

// A small entry, read whole and checked against its checksum at its first
// read, on the thread that reads it: nothing of a damaged entry is served.
class TCheckedEntrySource final : public Engine::IByteSource {
  public:
    explicit TCheckedEntrySource(Archive::TZipEntryReader reader) : reader_(std::move(reader)) {}

    std::uint64_t Size() const override { return reader_.Size(); }
    bool Seek(std::uint64_t position) override {
        position_ = position;
        return true;
    }
    bool Read(std::span<std::byte> buffer, std::size_t& read) override {
        read = 0;
        if (!content_ && !ReadWhole()) {
            return false;
        }
        if (!content_->Seek(position_) || !content_->Read(buffer, read)) {
            return false;
        }
        position_ += read;
        return true;
    }

  private:
    bool ReadWhole() {
        std::string content;
        if (reader_.ReadRest(content) != Archive::ExtractResult::Extracted) {
            return false;
        }
        content_ = std::make_unique<TTextSource>(std::move(content));
        return true;
    }

    Archive::TZipEntryReader reader_;
    std::unique_ptr<TTextSource> content_;
    std::uint64_t position_ = 0;
};

class TFileSource final : public Engine::IByteSource {
  public:
    TFileSource(std::ifstream file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

    std::uint64_t Size() const override { return size_; }
    bool Seek(std::uint64_t position) override {
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(position));
        return static_cast<bool>(file_);
    }
    bool Read(std::span<std::byte> buffer, std::size_t& read) override {
        file_.read(reinterpret_cast<char*>(buffer.data()),
                   static_cast<std::streamsize>(buffer.size()));
        read = static_cast<std::size_t>(file_.gcount());
        return !file_.bad();
    }

  private:
    std::ifstream file_;
    std::uint64_t size_;
};

// The bytes of `whole` from `first`, `size` of them.
class TPartSource final : public Engine::IByteSource {
  public:
    TPartSource(std::unique_ptr<Engine::IByteSource> whole, std::uint64_t first, std::uint64_t size)
        : whole_(std::move(whole)), first_(first), size_(size) {}

    std::uint64_t Size() const override { return size_; }
    // Moving into a large encrypted entry decrypts what lies before the
    // place, so it waits for the first read, off the thread that answers
    // the request.
    bool Seek(std::uint64_t position) override {
        position_ = std::min(position, size_);
        placed_ = false;
        return true;
    }
    bool Read(std::span<std::byte> buffer, std::size_t& read) override {
        read = 0;
        if (!placed_) {
            if (!whole_->Seek(first_ + position_)) {
                return false;
            }
            placed_ = true;
        }
        buffer = buffer.first(
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - position_)));
        if (!whole_->Read(buffer, read)) {
            return false;
        }
        position_ += read;
        return true;
    }

  private:
    std::unique_ptr<Engine::IByteSource> whole_;
    std::uint64_t first_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    bool placed_ = false;
};

// The file at `path` as a body, or nullptr when it is no readable file.
std::unique_ptr<Engine::IByteSource> OpenFileBody(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file = Shared::Paths::PathFromUtf8(path);
    if (!std::filesystem::is_regular_file(file, error)) {
        return nullptr;
    }
    const std::uint64_t size = std::filesystem::file_size(file, error);
    std::ifstream input(file, std::ios::binary);
    if (error || !input) {
        return nullptr;
    }
    if (size > WholePageBodyLimit) {
        return std::make_unique<TFileSource>(std::move(input), size);
    }
    std::string content;
    std::array<char, 64 * 1024> chunk;
    while (input.read(chunk.data(), chunk.size()) || input.gcount() > 0) {
        content.append(chunk.data(), static_cast<std::size_t>(input.gcount()));
    }
    if (input.bad()) {
        return nullptr;
    }
    return std::make_unique<TTextSource>(std::move(content));
}

// The archive's entry at `index` as a body, or nullptr when it cannot be
// read.
std::unique_ptr<Engine::IByteSource> OpenEntryBody(const Archive::TZipArchive& archive,
                                                   std::size_t index) {
    Archive::TZipEntryReader reader;
    if (Archive::TZipEntryReader::Open(archive, index, reader) !=
        Archive::ExtractResult::Extracted) {
        return nullptr;
    }
    if (reader.Size() <= WholePageBodyLimit) {
        return std::make_unique<TCheckedEntrySource>(std::move(reader));
    }
    // A large file is often media, which the browser reads in parts.
    reader.RecordStatesAhead();
    return std::make_unique<TArchiveEntrySource>(std::move(reader));
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The byte escaped at `at` ("%XX"), or -1 when no escape starts there.
int EscapedByteAt(std::string_view text, std::size_t at) {
    if (at + 2 >= text.size() || text[at] != '%') {
        return -1;
    }
    const int high = HexDigitValue(text[at + 1]);
    const int low = HexDigitValue(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Appends the characters that a run of escaped bytes of 0x80 and above
// spells in UTF-8; a byte that is no part of a well-formed character keeps
// its escape, so no text a request cannot mean reaches a file name.
void AppendUtf8Run(std::string& target, std::string_view run, std::string_view escapes) {
    for (std::size_t at = 0; at < run.size();) {
        const std::size_t start = at;
        const char32_t codePoint = Shared::Unicode::DecodeNext(run, at);
        const bool replaced = codePoint == Shared::Unicode::ReplacementCharacter &&
                              run.substr(start, at - start) != "\xEF\xBF\xBD";
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (replaced || surrogate) {
            target.append(escapes.substr(start * 3, (at - start) * 3));
        } else {
            target.append(run.substr(start, at - start));
        }
    }
}

} // namespace

std::string DecodePagePath(std::string_view path) {
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t at = 0; at < path.size();) {
        const int escaped = EscapedByteAt(path, at);
        if (escaped == 0x20) {
            decoded += ' ';
            at += 3;
        } else if (escaped >= 0x80) {
            const std::size_t first = at;
            std::string run;
            for (int next = escaped; next >= 0x80; next = EscapedByteAt(path, at)) {
                run += static_cast<char>(next);
                at += 3;
            }
            AppendUtf8Run(decoded, run, path.substr(first, at - first));
        } else {
            decoded += path[at++];
        }
    }
    return decoded;
}

bool IsTextualContentType(std::string_view type) {
    const std::string lower = Shared::Unicode::AsciiLowerCase(type);
    const std::string_view name = std::string_view(lower).substr(0, lower.find(';'));
    const auto endsWith = [&](std::string_view suffix) {
        return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
    };
    return name.starts_with("text/") || endsWith("/javascript") || endsWith("/ecmascript") ||
           endsWith("/x-javascript") || endsWith("/json") || endsWith("+json") ||
           endsWith("/xml") || endsWith("+xml");
}

std::string PageContentTypeHeader(std::string_view type) {
    std::string header = "Content-Type: " + std::string(type);
    if (IsTextualContentType(type)) {
        header += "; charset=utf-8";
    }
    return header;
}

namespace {

TPageResponse Answer(std::unique_ptr<Engine::IByteSource> body, std::string_view contentType) {
    TPageResponse response;
    response.Headers = PageContentTypeHeader(contentType);
    if (body) {
        response.Body = std::move(body);
    } else {
        response.Body = std::make_unique<TTextSource>(std::string());
        response.StatusCode = 500;
        response.ReasonPhrase = "Internal Server Error";
    }
    return response;
}

struct TByteRange {
    std::uint64_t First = 0;
    std::uint64_t Last = 0;
};
struct TUnsatisfiable {};
// What a Range header asks of a file of `size` bytes: nothing (the whole
// file), one range within it, or nothing it has.
using TRangeRequest = std::variant<std::monostate, TByteRange, TUnsatisfiable>;

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::uint64_t> ReadNumber(std::string_view digits) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

TRangeRequest ReadRange(std::string_view header, std::uint64_t size) {
    header = TrimBlanks(header);
    constexpr std::string_view unit = "bytes=";
    if (!Shared::Unicode::AsciiStartsWithIgnoringCase(header, unit)) {
        return {};
    }
    const std::string_view byteRange = TrimBlanks(header.substr(unit.size()));
    const std::size_t dash = byteRange.find('-');
    if (dash == std::string_view::npos || byteRange.find(',') != std::string_view::npos) {
        return {};
    }
    const std::optional<std::uint64_t> first = ReadNumber(byteRange.substr(0, dash));
    const std::optional<std::uint64_t> last = ReadNumber(byteRange.substr(dash + 1));
    if (!first) {
        // "-N": the last N bytes.
        if (!last || dash != 0) {
            return {};
        }
        if (*last == 0 || size == 0) {
            return TUnsatisfiable{};
        }
        return TByteRange{size - std::min(*last, size), size - 1};
    }
    if (dash + 1 < byteRange.size() && (!last || *last < *first)) {
        return {};
    }
    if (*first >= size) {
        return TUnsatisfiable{};
    }
    return TByteRange{*first, last ? std::min(*last, size - 1) : size - 1};
}

void AddHeader(TPageResponse& response, std::string_view name, const std::string& value) {
    response.Headers += '\n';
    response.Headers += name;
    response.Headers += ": ";
    response.Headers += value;
}

void ApplyRange(TPageResponse& response, std::string_view header, std::uint64_t openRangeLimit) {
    const std::uint64_t size = response.Body->Size();
    const TRangeRequest request = ReadRange(header, size);
    if (const auto* asked = std::get_if<TByteRange>(&request)) {
        TByteRange range = *asked;
        // An engine that reads the whole stream it is given would otherwise
        // take the rest of a video at its first request; the player asks on
        // from where the part ends.
        const bool openEnded = TrimBlanks(header).back() == '-';
        if (openEnded && openRangeLimit != 0 && range.Last - range.First >= openRangeLimit) {
            range.Last = range.First + openRangeLimit - 1;
        }
        const std::uint64_t length = range.Last - range.First + 1;
        response.Body =
            std::make_unique<TPartSource>(std::move(response.Body), range.First, length);
        AddHeader(response, "Content-Range",
                  "bytes " + std::to_string(range.First) + "-" + std::to_string(range.Last) + "/" +
                      std::to_string(size));
        AddHeader(response, "Content-Length", std::to_string(length));
        AddHeader(response, "Accept-Ranges", "bytes");
        response.StatusCode = 206;
        response.ReasonPhrase = "Partial Content";
    } else if (std::holds_alternative<TUnsatisfiable>(request)) {
        response.Body = std::make_unique<TTextSource>(std::string());
        AddHeader(response, "Content-Range", "bytes */" + std::to_string(size));
        AddHeader(response, "Accept-Ranges", "bytes");
        response.StatusCode = 416;
        response.ReasonPhrase = "Range Not Satisfiable";
    }
}

// The archive entry that holds the page at `path`, or -1.
int FindPageEntry(std::string_view path, const TPageSources& sources) {
    if (sources.AppDirName.empty() || sources.Archive == nullptr || sources.Folder != nullptr ||
        path.empty() || path.back() == '/') {
        return -1;
    }
    return sources.Archive->FindFile(sources.AppDirName + "/" + std::string(path));
}

// The file of the folder standing in for the archive that holds the page.
std::optional<std::string> FindPageFile(std::string_view path, const TPageSources& sources) {
    if (sources.Folder == nullptr) {
        return std::nullopt;
    }
    return sources.Folder->FileOfPage(path);
}

// Files from the disk are served, but their documents must never pass for
// the app's pages: the sandbox gives them an opaque origin of their own, so
// they are not same-origin with the app's pages and reach nothing of
// theirs, while scripts and forms in them still work. The header has no
// effect on what an app page fetches or includes from such a file.
TPageResponse AnswerFromDisk(std::unique_ptr<Engine::IByteSource> body,
                             std::string_view contentType) {
    TPageResponse response = Answer(std::move(body), contentType);
    response.Headers += '\n';
    response.Headers += DiskFileDocumentPolicy;
    return response;
}

std::optional<TPageResponse> ServeWholeFile(std::string_view uri, const TPageSources& sources) {
    const std::optional<std::string> pagePath = PagePathOfAddress(uri);
    if (!pagePath) {
        return std::nullopt;
    }
    const std::string& path = *pagePath;
    const std::string contentType = PageContentType(path);

    if (const int index = FindPageEntry(path, sources); index >= 0) {
        TPageResponse response =
            Answer(OpenEntryBody(*sources.Archive, static_cast<std::size_t>(index)), contentType);
        response.FromArchive = true;
        return response;
    }
    if (const std::optional<std::string> file = FindPageFile(path, sources)) {
        // A file that went between the look and the read is a file that
        // cannot be read, as a damaged entry is.
        TPageResponse response = Answer(OpenFileBody(*file), contentType);
        response.FromArchive = true;
        return response;
    }

    std::string besideExecutable = sources.AppDirPath + path;
    if constexpr (Platform::IsWindows) {
        std::replace(besideExecutable.begin(), besideExecutable.end(), '/', '\\');
    }
    if (auto body = OpenFileBody(besideExecutable)) {
        return AnswerFromDisk(std::move(body), contentType);
    }

    // The address's own path, unchanged: file:///C:/x is C:/x on Windows,
    // file:///home/x is /home/x on Linux.
    std::string absolute = Shared::ReplaceAll(uri, FileScheme, "");
    if constexpr (!Platform::IsWindows) {
        absolute.insert(0, "/");
    }
    if (auto body = OpenFileBody(absolute)) {
        return AnswerFromDisk(std::move(body), contentType);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> PagePathOfAddress(std::string_view uri) {
    if (!Shared::Unicode::AsciiStartsWithIgnoringCase(uri, FileScheme)) {
        return std::nullopt;
    }
    std::string path(uri.substr(FileScheme.size()));
    if (const std::size_t query = path.find('?'); query != std::string::npos) {
        path.erase(query);
    }
    return DecodePagePath(path);
}

bool IsArchivePage(std::string_view address, const TPageSources& sources) {
    // A document's address may carry a fragment, which names no file.
    const std::optional<std::string> path = PagePathOfAddress(address.substr(0, address.find('#')));
    return path && (FindPageEntry(*path, sources) >= 0 || FindPageFile(*path, sources));
}

namespace {

// Whether a path names a document (HTML, XHTML, SVG, XML), decided once for
// each extension as written, the text from the last dot, on which alone its
// type depends: every window asks it for every file of the app before its
// first page. The extensions are views into the paths asked about, which
// outlive the listing.
class TDocumentExtensions {
  public:
    bool IsDocument(std::string_view path) {
        const std::size_t dot = path.rfind('.');
        const std::string_view extension = dot == std::string_view::npos ? "" : path.substr(dot);
        const auto [known, added] = known_.try_emplace(extension);
        if (added) {
            const std::string type = PageContentType(path);
            known->second =
                type.find("html") != std::string::npos || type.find("xml") != std::string::npos;
        }
        return known->second;
    }

  private:
    std::unordered_map<std::string_view, bool> known_;
};

} // namespace

std::vector<std::string> ArchiveDocumentPaths(const TPageSources& sources) {
    TDocumentExtensions documents;
    std::vector<std::string> paths;
    // Only the documents' paths are copied.
    const auto addIfDocument = [&](std::string_view path) {
        if (documents.IsDocument(path)) {
            paths.push_back(Shared::Unicode::AsciiLowerCase(path));
        }
    };
    if (sources.Folder != nullptr) {
        for (const std::string& path : sources.Folder->PagePaths()) {
            addIfDocument(path);
        }
        return paths;
    }
    if (sources.AppDirName.empty() || sources.Archive == nullptr) {
        return paths;
    }
    const std::string folder = sources.AppDirName + "/";
    for (std::size_t i = 0; i < sources.Archive->Count(); ++i) {
        const std::string_view name = sources.Archive->EntryName(i);
        if (name.size() > folder.size() && name.back() != '/' &&
            (name.starts_with(folder) ||
             Shared::Unicode::AsciiStartsWithIgnoringCase(name, folder))) {
            addIfDocument(name.substr(folder.size()));
        }
    }
    return paths;
}

std::string PageContentType(std::string_view pagePath) {
    // The name after the last backslash or colon: the address keeps its
    // forward slashes here, whatever the target.
    const std::string fileName =
        Shared::Paths::ExtractFileName(pagePath, Shared::Paths::PathStyle::Windows);
    if (Shared::TMimeTable::ExtensionKey(fileName) == ".js") {
        return "application/javascript";
    }
    return Shared::TStrUtils::GetFileMIMEType(fileName);
}

std::optional<TPageResponse> ServePageRequest(std::string_view uri, const TPageSources& sources,
                                              std::string_view range) {
    std::optional<TPageResponse> response = ServeWholeFile(uri, sources);
    if (response && response->StatusCode == 200 && !range.empty()) {
        ApplyRange(*response, range, sources.OpenRangeLimit);
    }
    return response;
}

} // namespace Vantrel::Browser
