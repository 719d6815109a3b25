/*
 * Lists, measures, copies and compares files, strips a byte-order mark and rearranges paths. Paths
 * arrive as UTF-8 text, are converted to std::filesystem paths for the work and are returned as
 * UTF-8. GetDirectoryFiles is the base of the folder size and the subfolder count, which list
 * everything and then examine each entry again. Listing, measuring and copying turn file-system
 * errors into an empty or shortened list, -1, 0 or false, whereas comparing times and removing the
 * mark throw, so their callers must be ready to catch.
 */
#include "platform/FileOperations.hpp"
#include "platform/Locale.hpp"
#include "platform/Target.hpp"
#include "platform/Utf8Path.hpp"
#include "shared/Paths.hpp"
#include "shared/SysUtils.hpp"
#include "shared/Unicode.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Vantrel::Shared {

namespace {

namespace fs = std::filesystem;
using Platform::PathFromUtf8;
using Platform::Utf8FromPath;

// The Windows folding covers A to Z only; the bytes of other letters must be equal.
bool SameCharacter(char a, char b) {
    if constexpr (Platform::IsWindows) {
        return Unicode::AsciiLower(a) == Unicode::AsciiLower(b);
    }
    return a == b;
}

// Walks name and mask together and, on a mismatch, returns to the latest "*" and lets it take one
// more character. With "a*c" and "abcc", the star first takes nothing, then "b", then "bc", after
// which the last "c" matches and both are used up. The shortcut for "*.*" is needed because a name
// without a dot, such as "README", would otherwise fail it.
bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*" || mask == "*") {
        return true;
    }
    // Iterative wildcard matching with one backtrack point per "*".
    std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || SameCharacter(mask[m], name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            // Remembers where the star stands and where its text begins; at first it stands for no
            // characters.
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up here, and stars left over may stand for nothing: "ab*" matches "ab",
    // while "ab?" does not.
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

} // namespace

void TSysUtils::GetDirectoryFiles(const std::string& RootDir, bool IncludeDirs,
                                  std::vector<std::string>& FileList, const std::string& FileMask) {
    // Cleared before the first check, so the early return leaves no old entries behind.
    FileList.clear();
    std::error_code error;
    const fs::path root = PathFromUtf8(RootDir);
    if (!fs::is_directory(root, error)) {
        return;
    }
    std::vector<std::string> folders;
    // A read error ends the loop, and the entries found until then stay in the result.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!MatchesMask(Utf8FromPath(it->path().filename()), FileMask)) {
            continue;
        }
        // A separate error variable, so that one entry whose type cannot be read does not end the
        // loop. Such an entry is listed among the files.
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            if (IncludeDirs) {
                folders.push_back(Utf8FromPath(it->path()));
            }
        } else {
            FileList.push_back(Utf8FromPath(it->path()));
        }
    }
    // Each group keeps the order in which the system listed it; nothing is sorted.
    FileList.insert(FileList.begin(), folders.begin(), folders.end());
}

std::int64_t TSysUtils::GetSizeOfFile(const std::string& FilePath) {
    std::error_code error;
    const fs::path path = PathFromUtf8(FilePath);
    // Folders are answered first because file_size is not meant for them and may report an error.
    if (fs::is_directory(path, error)) {
        return 0;
    }
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

std::int64_t TSysUtils::GetSizeOfDir(const std::string& DirPath, bool IncludeSubdirs) {
    std::vector<std::string> entries;
    GetDirectoryFiles(DirPath, IncludeSubdirs, entries, "*.*");
    std::int64_t total = 0;
    for (const std::string& entry : entries) {
        // An entry that cannot be measured gives -1, which is raised to 0 so it cannot lower the
        // total: 100, -1 and 50 add up to 150.
        total += std::max<std::int64_t>(GetSizeOfFile(entry), 0);
    }
    return total;
}

std::int64_t TSysUtils::GetSubdirectoriesCount(const std::string& DirPath) {
    std::vector<std::string> entries;
    GetDirectoryFiles(DirPath, true, entries, "*.*");
    std::int64_t count = 0;
    std::error_code error;
    for (const std::string& entry : entries) {
        // The list holds files as well as folders, so each entry is asked again.
        count += fs::is_directory(PathFromUtf8(entry), error) ? 1 : 0;
    }
    return count;
}

bool TSysUtils::CopyFile(const std::string& FromPath, const std::string& ToPath) {
    // By streams: MinGW's std::filesystem::copy_file refuses to replace an
    // existing file even when asked to.
    std::error_code error;
    // Copying a file onto itself is refused, since opening the target with trunc would empty the
    // source before it is read. A target that does not exist yet is not equivalent and passes.
    if (!fs::is_regular_file(PathFromUtf8(FromPath), error) ||
        fs::equivalent(PathFromUtf8(FromPath), PathFromUtf8(ToPath), error)) {
        return false;
    }
    std::ifstream from(PathFromUtf8(FromPath), std::ios::binary);
    std::ofstream to(PathFromUtf8(ToPath), std::ios::binary | std::ios::trunc);
    if (!from || !to) {
        return false;
    }
    // Inserting an empty buffer would mark the target as failed.
    if (from.peek() != std::ifstream::traits_type::eof()) {
        to << from.rdbuf();
    }
    // Closing writes out what is still buffered, so a full disk may show only here; the stream is
    // therefore tested afterwards.
    to.close();
    return !from.bad() && static_cast<bool>(to);
}

bool TSysUtils::CopyDirectory(const std::string& FromDirPath, const std::string& ToDirPath) {
    std::error_code error;
    const fs::path from = PathFromUtf8(FromDirPath);
    if (!fs::is_directory(from, error)) {
        return false;
    }
    // A failure does not undo what was already copied.
    fs::copy(from, PathFromUtf8(ToDirPath),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    return !error;
}

bool TSysUtils::FilesHaveSameDateTime(const std::string& File1Path, const std::string& File2Path) {
    const auto first = fs::last_write_time(PathFromUtf8(File1Path));
    const auto second = fs::last_write_time(PathFromUtf8(File2Path));
    // Measures the distance between the times: 10.9 ms and 11.1 ms count as equal, 10.0 ms and
    // 11.0 ms do not.
    return std::chrono::abs(first - second) < std::chrono::milliseconds(1);
}

void TSysUtils::RemoveUTFBoomFromFile(const std::string& FilePath) {
    std::fstream file(PathFromUtf8(FilePath), std::ios::in | std::ios::out | std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + FilePath);
    }
    char head[3] = {};
    if (!file.read(head, 3)) {
        throw std::runtime_error("cannot read three bytes of " + FilePath);
    }
    if (head[0] != '\xEF' || head[1] != '\xBB' || head[2] != '\xBF') {
        return;
    }
    // Reading continues after the three bytes already taken, so rest is the content without the
    // mark.
    std::string rest{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    file.close();
    std::error_code error;
    const fs::path path = PathFromUtf8(FilePath);
    // Opening with in and out together keeps the old content instead of truncating it, which is
    // why the file must be shortened afterwards.
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + FilePath);
    }
    // For a 10-byte file, 7 bytes were written over the start and the last 3 old bytes are still
    // there until this cuts the length to 7. The stream must be closed before this.
    fs::resize_file(path, rest.size(), error);
    if (error) {
        throw std::runtime_error("cannot shorten " + FilePath + ": " + error.message());
    }
}

std::string TSysUtils::ExpandFileNameRelBaseDir(const std::string& FileName,
                                                const std::string& BaseDir) {
    fs::path path = PathFromUtf8(FileName);
    if (!path.is_absolute()) {
        path = PathFromUtf8(Paths::IncludeTrailingPathDelimiter(BaseDir)) / path;
    }
    // Works on the text alone, without following links on disk: "sub/../a.txt" against "/base"
    // gives "/base/a.txt".
    return Utf8FromPath(path.lexically_normal());
}

std::string TSysUtils::GetLnkFilePath(const std::string& LnkFilePath) {
    return Platform::ShellLinkTarget(LnkFilePath);
}

bool TSysUtils::IsValidFilePath(const std::string& FileName) {
    return Platform::IsValidPathName(FileName);
}

std::string TSysUtils::GetParentDirPath(const std::string& Path) {
    std::error_code error;
    fs::path path = fs::absolute(PathFromUtf8(Path), error);
    if (error) {
        path = PathFromUtf8(Path);
    }
    path = path.lexically_normal();
    // A path that ends in a delimiter has an empty last part. "/a/b/" first becomes "/a/b", so
    // that the parent taken below is "/a"; without this step the answer would be "/a/b/" itself.
    if (!path.has_filename()) {
        path = path.parent_path();
    }
    return Paths::IncludeTrailingPathDelimiter(Utf8FromPath(path.parent_path()));
}

// Takes the first unit, from the largest down, that Bytes exceeds. The comparison is strict: 1024
// gives "1024 bytes", while 1536 gives 1.5, printed as "1.50" and trimmed to "1.5 KB". Values of 1
// or less match no unit and keep the preset bytes.
std::string TSysUtils::FormatByteSize(std::int64_t Bytes) {
    struct Unit {
        std::int64_t size;
        const char* name;
    };
    constexpr Unit units[] = {{1073741824, "GB"}, {1048576, "MB"}, {1024, "KB"}, {1, "bytes"}};
    const Unit* unit = &units[3];
    for (const Unit& candidate : units) {
        if (Bytes > candidate.size) {
            unit = &candidate;
            break;
        }
    }
    const double value =
        std::round(static_cast<double>(Bytes) / static_cast<double>(unit->size) * 100) / 100;
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string number = text;
    // "#.##": no trailing decimal zeros and no bare separator.
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') {
        number.pop_back();
    }
    // The user's separator goes in last because the trimming above looks for ".".
    if (const std::size_t point = number.find('.'); point != std::string::npos) {
        number.replace(point, 1, Platform::UserDecimalSeparator());
    }
    return number + " " + unit->name;
}

} // namespace Vantrel::Shared
