#pragma once

// How the application's pages are served: a file:/// address is answered
// from the application's folder in the archive (or from the folder that
// stands in for it), else from the disk beside the executable, else from
// the disk at the address's own path.

#include "engine/Streams.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {
class TFolderArchive;
class TZipArchive;
} // namespace Vantrel::Archive

namespace Vantrel::Browser {

struct TPageSources {
    // Borrowed; nullptr when there is no archive.
    const Archive::TZipArchive* Archive = nullptr;
    // The archive folder holding the application's files; empty: none.
    std::string AppDirName;
    // The folder for files beside the executable, with its trailing delimiter.
    std::string AppDirPath;
    // The most bytes an open-ended range ("bytes=N-") is answered with; 0:
    // the rest of the file.
    std::uint64_t OpenRangeLimit = 0;
    // Borrowed; the folder that stands in for the archive (`vtlpack run`):
    // its files are the app's files, and Archive is not read.
    const Archive::TFolderArchive* Folder = nullptr;
};

// What WebView2 needs: it ignores a response's range headers and reads the
// whole stream it is given.
inline constexpr std::uint64_t WebView2OpenRangeLimit = 2 * 1024 * 1024;

struct TPageResponse {
    // Small files are read whole (entries of the archive checked against
    // their checksum first); larger ones and parts of them are read as the
    // browser asks, from the archive's bytes or the file.
    std::unique_ptr<Engine::IByteSource> Body;
    // The Content-Type line (`PageContentTypeHeader`), then for a file from
    // the disk the sandbox policy below, for a part of the file its
    // Content-Range, Content-Length and Accept-Ranges, lines separated by LF
    // (WebView2 splits its header string there).
    std::string Headers;
    int StatusCode = 200;
    std::string ReasonPhrase = "OK";
    // The file is the archive's, not one from the disk.
    bool FromArchive = false;
};

// The header every file from the disk is answered with.
inline constexpr std::string_view DiskFileDocumentPolicy =
    "Content-Security-Policy: sandbox allow-scripts allow-forms allow-popups";

// The answer to a request for `uri`, or nullopt when the address is not a
// file:/// one or no source holds the file: the browser then handles it.
// `range` is the request's Range header (empty: none): one range of bytes
// is answered 206 with that part (an open-ended one with at most
// OpenRangeLimit bytes of it), a range past the end 416; several ranges
// or a header that cannot be read get the whole file, as HTTP allows. An
// archive entry that cannot be read is answered 500 with no content.
std::optional<TPageResponse> ServePageRequest(std::string_view uri, const TPageSources& sources,
                                              std::string_view range = {});

// The path a file:/// address names, as the archive folder and the disk
// are searched for it: without its query, decoded by DecodePagePath. nullopt for an address that is
// not a file:/// one.
std::optional<std::string> PagePathOfAddress(std::string_view uri);

// Whether `address` is one of the app's own pages: a file:/// address whose
// file is an entry of the archive folder (a file of the folder standing in
// for it). Files the disk serves never are.
bool IsArchivePage(std::string_view address, const TPageSources& sources);

// The paths below the archive folder of the entries a browser shows as a
// document of their own (HTML, XHTML, SVG, XML), letters A to Z in lower
// case, as the archive compares names.
std::vector<std::string> ArchiveDocumentPaths(const TPageSources& sources);

// The content type of a requested page path: scripts are always
// application/javascript, whatever the system's table says.
std::string PageContentType(std::string_view pagePath);

// A page address's path as a file name: "%20" is a blank, and escaped bytes
// of 0x80 and above are the UTF-8 of the name's characters, as browsers
// encode them. Every other escape stays as it is ("a%2Bb.html" is looked
// up unchanged), as does a byte that is no part of a well-formed character.
std::string DecodePagePath(std::string_view path);

// Text that a charset applies to: text/*, scripts, JSON and XML (SVG
// included). WebKit compares the whole type for WebAssembly's streaming
// compilation, so binary types go without parameters.
bool IsTextualContentType(std::string_view type);

// "Content-Type: <type>", with "; charset=utf-8" for textual types.
std::string PageContentTypeHeader(std::string_view type);

// Bodies up to this size are read whole.
inline constexpr std::uint64_t WholePageBodyLimit = 1024 * 1024;

} // namespace Vantrel::Browser
