// What the runtime does first: open the archive appended to its own file
// and extract the settings entry. Exits 0 when the entry was read whole.
#include "archive/ArchivePassword.hpp"
#include "archive/ExeUtils.hpp"
#include "archive/ZipArchive.hpp"

#include <sstream>

int main() {
    using namespace Vantrel::Archive;
    TZipArchive zip;
    zip.SetPassword(std::string(ArchivePassword()));
    TExeUtils().OpenZipFromExe(zip);
    const int index = zip.FindFile("vtl.ini");
    std::ostringstream settings;
    return index >= 0 && zip.Extract(static_cast<std::size_t>(index), settings) ==
                             ExtractResult::Extracted
               ? 0
               : 1;
}
