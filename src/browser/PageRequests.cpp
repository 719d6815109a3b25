#include "browser/PageRequests.hpp"

#include "archive/ZipArchive.hpp"
#include "platform/Target.hpp"
#include "shared/MimeTypes.hpp"
#include "shared/Paths.hpp"
#include "shared/StrUtils.hpp"
#include "shared/Unicode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <variant>

namespace Vantrel::Browser {

namespace {

constexpr std::string_view FileScheme = "file:///";

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file = Shared::Paths::PathFromUtf8(path);
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        return std::nullopt;
    }
    std::string content;
    std::array<char, 64 * 1024> chunk;
    while (input.read(chunk.data(), chunk.size()) || input.gcount() > 0) {
        content.append(chunk.data(), static_cast<std::size_t>(input.gcount()));
    }
    if (input.bad()) {
        return std::nullopt;
    }
    return content;
}

TPageResponse Answer(std::string content, std::string_view contentType) {
    return {std::move(content), "Content-Type: " + std::string(contentType) + "; charset=utf-8"};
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

void ApplyRange(TPageResponse& response, std::string_view header) {
    const std::uint64_t size = response.Content.size();
    const TRangeRequest request = ReadRange(header, size);
    if (const auto* range = std::get_if<TByteRange>(&request)) {
        response.Content = response.Content.substr(range->First, range->Last - range->First + 1);
        response.Headers += "\r\nContent-Range: bytes " + std::to_string(range->First) + "-" +
                            std::to_string(range->Last) + "/" + std::to_string(size);
        response.StatusCode = 206;
        response.ReasonPhrase = "Partial Content";
    } else if (std::holds_alternative<TUnsatisfiable>(request)) {
        response.Content.clear();
        response.Headers += "\r\nContent-Range: bytes */" + std::to_string(size);
        response.StatusCode = 416;
        response.ReasonPhrase = "Range Not Satisfiable";
    }
}

std::optional<TPageResponse> ServeWholeFile(std::string_view uri, const TPageSources& sources) {
    if (!Shared::Unicode::AsciiStartsWithIgnoringCase(uri, FileScheme)) {
        return std::nullopt;
    }
    std::string path = Shared::ReplaceAll(uri, FileScheme, "");
    if (const std::size_t query = path.find('?'); query != std::string::npos) {
        path.erase(query);
    }
    path = Shared::ReplaceAll(path, "%20", " ");
    const std::string contentType = PageContentType(path);

    if (!sources.AppDirName.empty() && sources.Archive != nullptr) {
        const std::string entry = sources.AppDirName + "/" + path;
        if (sources.Archive->FindFile(entry) >= 0) {
            std::string content;
            sources.Archive->ExtractToString(entry, content);
            return Answer(std::move(content), contentType);
        }
    }

    std::string besideExecutable = sources.AppDirPath + path;
    if constexpr (Platform::IsWindows) {
        std::replace(besideExecutable.begin(), besideExecutable.end(), '/', '\\');
    }
    if (std::optional<std::string> content = ReadWholeFile(besideExecutable)) {
        return Answer(std::move(*content), contentType);
    }

    // The address's own path, unchanged: file:///C:/x is C:/x on Windows,
    // file:///home/x is /home/x on Linux.
    std::string absolute = Shared::ReplaceAll(uri, FileScheme, "");
    if constexpr (!Platform::IsWindows) {
        absolute.insert(0, "/");
    }
    if (std::optional<std::string> content = ReadWholeFile(absolute)) {
        return Answer(std::move(*content), contentType);
    }
    return std::nullopt;
}

} // namespace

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
    if (response && !range.empty()) {
        ApplyRange(*response, range);
    }
    return response;
}

} // namespace Vantrel::Browser
