// The resource tree of a Windows executable as the packager reads, changes
// and writes it back, with the version information blocks inside it.

#include "archive/PeResources.hpp"
#include "archive/VersionInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace {

using namespace Vantrel::Archive;

void ExerciseVersionBlock(std::vector<std::byte> block) {
    for (const VersionTranslation& translation : ReadVersionTranslations(block)) {
        static_cast<void>(translation);
    }
    const std::string_view path[] = {"StringFileInfo", "040904E4", "ProductName"};
    if (const auto slot = FindVersionText(block, path)) {
        const std::size_t size = block.size();
        WriteVersionText(block, *slot, "Fuzzed product");
        if (block.size() != size) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span file(reinterpret_cast<const std::byte*>(data), size);
    TPeResources resources;
    try {
        resources = TPeResources::Read(file);
    } catch (const EPeResourceError&) {
        return 0;
    }
    for (const TPeResource& resource : resources.Resources()) {
        if (resource.Type == ResourceName(ResourceType::Version)) {
            ExerciseVersionBlock(resource.Data);
        }
    }
    resources.Set({ResourceType::Icon, std::uint16_t{100}, 1033, 0, std::vector<std::byte>(64)});
    std::vector<std::byte> written;
    try {
        written = resources.WriteInto(file);
    } catch (const EPeResourceError&) {
        return 0;
    }
    // What was written reads back as the same tree (a resource listed twice
    // comes back once, as Find saw it).
    const TPeResources back = TPeResources::Read(written);
    if (back.Resources().size() > resources.Resources().size()) {
        std::abort();
    }
    for (const TPeResource& resource : resources.Resources()) {
        const TPeResource* found = back.Find(resource.Type, resource.Name, resource.Language);
        const TPeResource* first = resources.Find(resource.Type, resource.Name, resource.Language);
        if (found == nullptr || found->Data != first->Data) {
            std::abort();
        }
    }
    return 0;
}
