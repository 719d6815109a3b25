#include "browser/PageRequests.hpp"

#include "archive/ZipArchive.hpp"
#include "platform/Target.hpp"
#include "shared/MimeTypes.hpp"
#include "shared/Paths.hpp"
#include "shared/StrUtils.hpp"
#include "shared/Unicode.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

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
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

TPageResponse Answer(std::string content, std::string_view contentType) {
    return {std::move(content), "Content-Type: " + std::string(contentType) + "; charset=utf-8"};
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

std::optional<TPageResponse> ServePageRequest(std::string_view uri, const TPageSources& sources) {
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
            std::ostringstream content;
            sources.Archive->ExtractToStream(entry, content);
            return Answer(std::move(content).str(), contentType);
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

} // namespace Vantrel::Browser
