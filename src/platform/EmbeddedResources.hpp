#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Platform {

// The bytes of a resource built into the running program: an RCDATA resource
// of the executable on Windows, an array linked into the program on Linux.
// nullopt when there is none by that name.
std::optional<std::string> LoadEmbeddedResource(std::string_view name);

// The linked-in table behind LoadEmbeddedResource where the system has no
// resources of its own; generated at build time.
struct EmbeddedResource {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

} // namespace Vantrel::Platform
