/*
 * Takes path text apart and joins it as plain strings, without touching the disk, under either
 * Windows or POSIX rules. The Extract functions and ChangeFileExt work from the index that
 * FileNameStart returns, so the folder part plus the file name gives back the input.
 * ResolveAppPath uses the delimiter functions to place relative paths below the application
 * folder, and the last two functions are yes/no tests on addresses and IDs.
 */
#include "shared/Paths.hpp"

#include "shared/Unicode.hpp"

namespace Vantrel::Shared::Paths {

namespace {

// Where the file name begins: after the last folder (or drive) delimiter.
std::size_t FileNameStart(std::string_view path, PathStyle style) {
    // On Windows the colon counts too, so "C:a.txt" splits into "C:" and "a.txt".
    const std::size_t delimiter =
        style == PathStyle::Windows ? path.find_last_of("\\:") : path.find_last_of('/');
    return delimiter == std::string_view::npos ? 0 : delimiter + 1;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

char PathDelimiter(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}

std::string ExtractFilePath(std::string_view path, PathStyle style) {
    return std::string(path.substr(0, FileNameStart(path, style)));
}

std::string ExtractFileDir(std::string_view path, PathStyle style) {
    const auto isDelimiter = [style](char c) {
        return style == PathStyle::Windows ? c == '\\' || c == ':' : c == '/';
    };
    // For "C:\data\a.txt" the name starts at index 8, and dropping the delimiter at 7 leaves
    // "C:\data".
    std::size_t end = FileNameStart(path, style);
    // A root ("/", "C:\") keeps its delimiter.
    if (end > 1 && path[end - 1] == PathDelimiter(style) && !isDelimiter(path[end - 2])) {
        --end;
    }
    return std::string(path.substr(0, end));
}

std::string ExtractFileName(std::string_view path, PathStyle style) {
    return std::string(path.substr(FileNameStart(path, style)));
}

std::string ExtractFileExt(std::string_view path, PathStyle style) {
    const std::size_t nameStart = FileNameStart(path, style);
    const std::size_t dot = path.find_last_of('.');
    // A dot before the name belongs to a folder: "v1.2/readme" has no extension.
    if (dot == std::string_view::npos || dot < nameStart) {
        return {};
    }
    return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension, PathStyle style) {
    const std::size_t nameStart = FileNameStart(path, style);
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || dot < nameStart) {
        // With no extension to replace, the new one goes at the end of the path. An empty
        // `extension` removes the old one, as GetCompilerCacheDir does.
        dot = path.size();
    }
    return std::string(path.substr(0, dot)) + std::string(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view path, PathStyle style) {
    std::string result(path);
    if (result.empty() || result.back() != PathDelimiter(style)) {
        result.push_back(PathDelimiter(style));
    }
    return result;
}

std::string ResolveAppPath(std::string_view path, std::string_view appDirPath, PathStyle style) {
    const bool absolute = style == PathStyle::Windows
                              ? (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') ||
                                    path.starts_with("\\\\")
                              : path.starts_with('/');
    if (absolute) {
        return std::string(path);
    }
    const char delimiter = PathDelimiter(style);
    const char other = style == PathStyle::Windows ? '/' : '\\';
    std::string relative(path);
    for (char& c : relative) {
        if (c == other) {
            c = delimiter;
        }
    }
    // \data\a.txt names the same file as data\a.txt; the doubled delimiter
    // after the folder would only confuse the shell's operations.
    const std::size_t start = relative.find_first_not_of(delimiter);
    // An empty folder must stay empty: a delimiter alone would turn "data/a.txt" into the rooted
    // "/data/a.txt".
    const std::string folder =
        appDirPath.empty() ? std::string() : IncludeTrailingPathDelimiter(appDirPath, style);
    // A path made only of delimiters has no start; substr at npos would throw, while substr at the
    // size gives an empty string.
    return folder + relative.substr(start == std::string::npos ? relative.size() : start);
}

bool IsAppPageAddress(std::string_view address) {
    return Unicode::AsciiStartsWithIgnoringCase(address, "file:///");
}

bool IsUsableAppID(std::string_view id) {
    if (id.empty() || id == "." || id == "..") {
        return false;
    }
    // Separators and drive colons of either system would lead elsewhere.
    return id.find_first_of("/\\:") == std::string_view::npos;
}

} // namespace Vantrel::Shared::Paths
