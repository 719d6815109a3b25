// What the runtime does first with its archive: open the archive appended
// to its own file, extract the settings entry, and list the app's documents
// as each window does before its first page. Prints the steady clock's time
// in nanoseconds once that is done, so that the time the process then takes
// to end (unmapping the archive, freeing the index) can be told apart; exits
// 0 when the entry was read whole and the app's start page is among the
// documents.
#include "archive/ArchivePassword.hpp"
#include "archive/ExeUtils.hpp"
#include "archive/ZipArchive.hpp"
#include "browser/PageRequests.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

int main() {
    using namespace Vantrel::Archive;
    TZipArchive zip;
    zip.SetPassword(std::string(ArchivePassword()));
    TExeUtils().OpenZipFromExe(zip);
    const int index = zip.FindFile("vtl.ini");
    std::ostringstream settings;
    if (index < 0 ||
        zip.Extract(static_cast<std::size_t>(index), settings) != ExtractResult::Extracted) {
        return 1;
    }
    Vantrel::Browser::TPageSources sources;
    sources.Archive = &zip;
    sources.AppDirName = "app";
    const std::vector<std::string> documents = Vantrel::Browser::ArchiveDocumentPaths(sources);
    const auto ready = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(ready).count()));
    return std::find(documents.begin(), documents.end(), "index.html") != documents.end() ? 0 : 1;
}
