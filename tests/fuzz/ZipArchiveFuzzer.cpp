// The ZIP reader over bytes an attacker controls: the archive of a packaged
// application, opened with the build's password and every entry extracted.

#include "archive/ArchivePassword.hpp"
#include "archive/ZipArchive.hpp"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>

namespace {

// Counts what is written and keeps none of it.
class DiscardingBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Archive;
    TZipArchive archive;
    archive.SetPassword(std::string(ArchivePassword()));
    try {
        archive.SetStream(std::span(reinterpret_cast<const std::byte*>(data), size));
    } catch (const EZipError&) {
        return 0;
    }
    DiscardingBuffer buffer;
    std::ostream sink(&buffer);
    for (std::size_t i = 0; i < archive.Count(); ++i) {
        archive.Extract(i, sink);
        archive.FindFile(archive.Entries()[i].name);
    }
    return 0;
}
