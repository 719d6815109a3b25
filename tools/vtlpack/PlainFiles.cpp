/*
 * Tests file paths against glob patterns by backtracking, and splits the settings' pattern list
 * into single patterns. MatchesPlainPattern chooses what is compared, the whole path or only the
 * last name, and Matches then uses up pattern and path from the front until both are empty.
 */
#include "vtlpack/PlainFiles.hpp"

#include "archive/MemIniFile.hpp"

#include <algorithm>

namespace Vantrel::Vtlpack {

namespace {

bool Matches(std::string_view pattern, std::string_view path) {
    if (pattern.empty()) {
        return path.empty();
    }
    if (pattern.starts_with("**")) {
        pattern.remove_prefix(2);
        // "**/" also stands for no folder at all.
        if (pattern.starts_with('/') && Matches(pattern.substr(1), path)) {
            return true;
        }
        // The last skip leaves an empty rest, so a closing "**" matches whatever remains, even
        // nothing.
        for (std::size_t skip = 0; skip <= path.size(); ++skip) {
            if (Matches(pattern, path.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    if (pattern.front() == '*') {
        for (std::size_t skip = 0; skip <= path.size(); ++skip) {
            if (Matches(pattern.substr(1), path.substr(skip))) {
                return true;
            }
            if (skip < path.size() && path[skip] == '/') {
                return false;
            }
        }
        return false;
    }
    if (path.empty()) {
        return false;
    }
    if (pattern.front() == '?' ? path.front() != '/' : pattern.front() == path.front()) {
        return Matches(pattern.substr(1), path.substr(1));
    }
    return false;
}

} // namespace

bool MatchesPlainPattern(std::string_view pattern, std::string_view path) {
    if (pattern.find('/') == std::string_view::npos) {
        const std::size_t slash = path.rfind('/');
        path = slash == std::string_view::npos ? path : path.substr(slash + 1);
    }
    return Matches(pattern, path);
}

std::vector<std::string> ReadPlainPatterns(std::string_view iniBytes) {
    Archive::TMemIniFile ini;
    ini.LoadFromBytes(iniBytes);
    const std::string value = ini.ReadString("Package", "Plain", "");
    std::vector<std::string> patterns;
    std::size_t at = 0;
    while ((at = value.find_first_not_of(" \t", at)) != std::string::npos) {
        // The last word has no blank after it, so npos becomes the length: "*.wasm *.mp4" gives 0
        // to 6 and 7 to 12.
        const std::size_t end = std::min(value.find_first_of(" \t", at), value.size());
        patterns.push_back(value.substr(at, end - at));
        at = end;
    }
    return patterns;
}

} // namespace Vantrel::Vtlpack
