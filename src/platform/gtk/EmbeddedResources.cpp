/*
 * Finds a resource by exact name in a linear search and returns a copy of its bytes, or nullopt;
 * of duplicate names the first wins.
 */
#include "platform/EmbeddedResources.hpp"

namespace Vantrel::Platform {

extern const EmbeddedResource EmbeddedResourceTable[];
extern const std::size_t EmbeddedResourceCount;

std::optional<std::string> LoadEmbeddedResource(std::string_view name) {
    for (std::size_t i = 0; i < EmbeddedResourceCount; ++i) {
        const EmbeddedResource& resource = EmbeddedResourceTable[i];
        if (name == resource.name) {
            return std::string(reinterpret_cast<const char*>(resource.bytes), resource.size);
        }
    }
    return std::nullopt;
}

} // namespace Vantrel::Platform
