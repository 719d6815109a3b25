// The start of a packaged application: the image end of a PE or ELF file,
// then the archive appended after it, as start-up finds them.

#include "archive/ArchivePassword.hpp"
#include "archive/ImageLayout.hpp"
#include "archive/ZipArchive.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Archive;
    const std::span file(reinterpret_cast<const std::byte*>(data), size);
    const std::optional<ImageLayout> layout = ReadImageLayout(file);
    if (!layout || layout->end >= size) {
        return 0;
    }
    TZipArchive archive;
    archive.SetPassword(std::string(ArchivePassword()));
    try {
        archive.SetStream(file.subspan(static_cast<std::size_t>(layout->end)));
    } catch (const EZipError&) {
        return 0;
    }
    archive.FindFile("vtl.ini");
    return 0;
}
