/*
 * Finds the MIME type for a file name from a fixed list with the registered types laid over it.
 * The constructor fills a hash map once, and no other method changes it. Lookup compares keys
 * exactly, so a file name goes through ExtensionKey first, which gives the form the map's keys
 * have: lower case, with the leading dot.
 */
#include "shared/MimeTypes.hpp"

#include "shared/Unicode.hpp"

namespace Vantrel::Shared {

// The list is built on the first call and shared by all later ones. New entries need a lower-case
// extension with its dot, because the constructor copies them without folding; a key in capitals
// would not be found by a key from ExtensionKey.
const std::vector<Platform::MimeTypeEntry>& TMimeTable::BuiltInTypes() {
    static const std::vector<Platform::MimeTypeEntry> types = {
        // documents and code
        {".htm", "text/html"},
        {".html", "text/html"},
        {".shtml", "text/html"},
        {".xhtml", "application/xhtml+xml"},
        {".css", "text/css"},
        {".js", "application/javascript"},
        {".mjs", "application/javascript"},
        {".cjs", "application/javascript"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".jsonld", "application/ld+json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".xml", "application/xml"},
        {".xsl", "application/xml"},
        {".rss", "application/rss+xml"},
        {".atom", "application/atom+xml"},
        {".txt", "text/plain"},
        {".text", "text/plain"},
        {".log", "text/plain"},
        {".csv", "text/csv"},
        {".tsv", "text/tab-separated-values"},
        {".md", "text/markdown"},
        {".ics", "text/calendar"},
        {".vtt", "text/vtt"},
        {".yaml", "application/yaml"},
        {".yml", "application/yaml"},
        // images
        {".svg", "image/svg+xml"},
        {".svgz", "image/svg+xml"},
        {".png", "image/png"},
        {".apng", "image/apng"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".jpe", "image/jpeg"},
        {".jfif", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".avif", "image/avif"},
        {".ico", "image/x-icon"},
        {".cur", "image/x-icon"},
        {".bmp", "image/bmp"},
        {".tif", "image/tiff"},
        {".tiff", "image/tiff"},
        // fonts
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".eot", "application/vnd.ms-fontobject"},
        // audio and video
        {".mp4", "video/mp4"},
        {".m4v", "video/mp4"},
        {".webm", "video/webm"},
        {".ogv", "video/ogg"},
        {".mov", "video/quicktime"},
        {".avi", "video/x-msvideo"},
        {".mpeg", "video/mpeg"},
        {".mpg", "video/mpeg"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".oga", "audio/ogg"},
        {".opus", "audio/opus"},
        {".wav", "audio/wav"},
        {".flac", "audio/flac"},
        {".m4a", "audio/mp4"},
        {".aac", "audio/aac"},
        {".mid", "audio/midi"},
        {".midi", "audio/midi"},
        // archives and office files
        {".pdf", "application/pdf"},
        {".zip", "application/zip"},
        {".gz", "application/gzip"},
        {".tar", "application/x-tar"},
        {".7z", "application/x-7z-compressed"},
        {".rtf", "application/rtf"},
        {".doc", "application/msword"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {".xls", "application/vnd.ms-excel"},
        {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {".ppt", "application/vnd.ms-powerpoint"},
        {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {".odt", "application/vnd.oasis.opendocument.text"},
        {".ods", "application/vnd.oasis.opendocument.spreadsheet"},
        {".epub", "application/epub+zip"},
        {".exe", "application/vnd.microsoft.portable-executable"},
        {".dll", "application/vnd.microsoft.portable-executable"},
    };
    return types;
}

// The order decides who wins. emplace keeps the first of two equal built-in extensions, while the
// assignment in the second loop replaces what is there, so a registered type beats the built-in
// one and the last of several registered ones stays. A registered ".JS" with "Text/Plain" turns
// ".js" from "application/javascript" into "text/plain".
TMimeTable::TMimeTable(const std::vector<Platform::MimeTypeEntry>& registered) {
    for (const auto& [extension, type] : BuiltInTypes()) {
        types_.emplace(extension, type);
    }
    for (const auto& [extension, type] : registered) {
        // An entry lacking either half is skipped, so an extension registered without a type keeps
        // its built-in one.
        if (!extension.empty() && !type.empty()) {
            types_[Unicode::AsciiLowerCase(extension)] = Unicode::AsciiLowerCase(type);
        }
    }
}

std::string TMimeTable::Lookup(std::string_view key) const {
    // ExtensionKey gives an empty key for a name without an extension, and the constructor stores
    // no such key from the registered types, so the answer is "unknown".
    if (key.empty()) {
        return {};
    }
    const auto found = types_.find(std::string(key));
    return found == types_.end() ? std::string() : found->second;
}

std::string TMimeTable::ExtensionKey(std::string_view fileName) {
    // Only the last dot counts: "a.tar.gz" gives ".gz" and "PHOTO.JPG" gives ".jpg". In
    // "C:\my.app\readme" a backslash follows the dot, which belongs to a folder, so the key is
    // empty. A name ending in a dot gives just ".".
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos ||
        fileName.find_first_of("\\:", dot) != std::string_view::npos) {
        return {};
    }
    return Unicode::AsciiLowerCase(fileName.substr(dot));
}

} // namespace Vantrel::Shared
