// Icon files as vtlpack reads them before it stamps an executable.

#include "archive/IconFile.hpp"
#include "archive/PeResources.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Archive;
    const std::span bytes(reinterpret_cast<const std::byte*>(data), size);
    try {
        const IconFile icon = ParseIconFile(bytes);
        std::size_t total = 0;
        for (const IconFileImage& image : icon.images) {
            // Every image lies inside the file.
            if (image.data.data() < bytes.data() ||
                image.data.data() + image.data.size() > bytes.data() + bytes.size()) {
                std::abort();
            }
            total += image.data.size() + image.entry.size();
        }
        static_cast<void>(total);
    } catch (const EPeResourceError&) {
    }
    return 0;
}
