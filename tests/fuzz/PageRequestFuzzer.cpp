// A page's request as the browser hands it over: the address, the Range
// header, then reads and seeks of the body, over an archive of small, empty
// and large (streamed) entries. Input: the address, a line feed, the Range
// header, a line feed, then one byte per read saying where to seek.

#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"
#include "browser/PageRequests.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Vantrel;

const Archive::TZipArchive& TestArchive() {
    static const Archive::TZipArchive archive = [] {
        std::ostringstream bytes;
        // Not encrypted: the cipher has a fuzzer of its own (the ZIP reader's),
        // and decrypting up to each seek would leave few inputs for the rest.
        Archive::TZipWriter writer(bytes, {});
        auto add = [&](std::string_view name, std::size_t size) {
            std::vector<std::byte> content(size);
            for (std::size_t i = 0; i < size; ++i) {
                content[i] = static_cast<std::byte>((i * 131) >> 3);
            }
            writer.AddEntry(name, content);
        };
        add("vtl.ini", 40);
        add("app/index.html", 300);
        add("app/a b/c.js", 20);
        add("app/empty.txt", 0);
        add("app/", 0);
        add("app/media/large.bin", 1024 * 1024 + 70 * 1024);
        writer.Finish();
        const std::string text = bytes.str();
        Archive::TZipArchive opened;
        opened.SetStream(
            std::vector<std::byte>(reinterpret_cast<const std::byte*>(text.data()),
                                   reinterpret_cast<const std::byte*>(text.data()) + text.size()));
        return opened;
    }();
    return archive;
}

// The disk fallbacks read real files: addresses that could name a device or
// a file of the system that never ends are left out.
bool MayReachTheSystemsFiles(std::string_view uri) {
    for (const std::string_view word : {"dev", "proc", "sys", "run", "fd"}) {
        if (uri.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string_view NextLine(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view uri = NextLine(input);
    const std::string_view range = NextLine(input);
    if (MayReachTheSystemsFiles(uri)) {
        return 0;
    }
    const Browser::TPageSources sources{&TestArchive(), "app", "/nonexistent-vantrel-folder/"};
    auto response = Browser::ServePageRequest(uri, sources, range);
    if (!response || !response->Body) {
        return 0;
    }
    const std::uint64_t bodySize = response->Body->Size();
    if (response->StatusCode == 206 &&
        response->Headers.find("Content-Range: bytes ") == std::string::npos) {
        std::abort();
    }
    // A few reads suffice to reach every path; more would only repeat them.
    constexpr std::size_t MostSteps = 16;
    if (input.size() > MostSteps) {
        input = input.substr(0, MostSteps);
    }
    std::vector<std::byte> buffer(64 * 1024);
    std::uint64_t position = 0;
    for (const char step : input.empty() ? std::string_view("\0", 1) : input) {
        const auto where = static_cast<unsigned char>(step);
        if (where != 0) {
            position = bodySize * (where - 1) / 254;
            if (!response->Body->Seek(position)) {
                std::abort(); // every position up to the size can be sought
            }
        }
        std::size_t read = 0;
        if (!response->Body->Read(buffer, read)) {
            continue;
        }
        position += read;
        if (read > buffer.size() || position > bodySize) {
            std::abort();
        }
    }
    return 0;
}
