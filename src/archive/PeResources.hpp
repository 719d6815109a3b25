#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Vantrel::Archive {

// A resource section or executable that cannot be read or rewritten; the
// message says what is wrong with it.
class EPeResourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A resource type or name: a 16-bit identifier or a string, kept in UTF-16
// code units as the file stores it.
using ResourceName = std::variant<std::uint16_t, std::u16string>;

ResourceName ResourceNameFrom(std::string_view asciiName);

namespace ResourceType {
constexpr std::uint16_t Icon = 3;
constexpr std::uint16_t GroupIcon = 14;
constexpr std::uint16_t RcData = 10;
constexpr std::uint16_t Version = 16;
} // namespace ResourceType

struct TPeResource {
    ResourceName Type;
    ResourceName Name;
    std::uint16_t Language = 0;
    std::uint32_t CodePage = 0;
    std::vector<std::byte> Data;
};

// The resource tree of a PE32 or PE32+ file as a flat list (type, name,
// language), changed in memory and written back into a copy of the file.
class TPeResources {
  public:
    // Reads the resource tree of `file`; a file without one gives an empty
    // list. Throws EPeResourceError when `file` is not a PE image or its
    // resource tree is damaged.
    static TPeResources Read(std::span<const std::byte> file);

    const std::vector<TPeResource>& Resources() const { return FResources; }

    // The resource of that type, name and language, or null.
    const TPeResource* Find(const ResourceName& type, const ResourceName& name,
                            std::uint16_t language) const;
    // The languages present for that type and name, in the file's order.
    std::vector<std::uint16_t> Languages(const ResourceName& type, const ResourceName& name) const;

    // Adds the resource, or replaces the data of the one with its type, name
    // and language.
    void Set(TPeResource resource);
    // Removes the resource; false when there was none.
    bool Remove(const ResourceName& type, const ResourceName& name, std::uint16_t language);

    // A copy of `file` carrying this tree. The section keeps its place when
    // the tree still fits there; otherwise the tree goes into a new last
    // section. Headers (data directory, image size, section sizes, checksum)
    // are brought up to date; bytes appended after the image stay after it.
    // Throws EPeResourceError when the file has no room for the change.
    std::vector<std::byte> WriteInto(std::span<const std::byte> file) const;

  private:
    std::vector<TPeResource> FResources;
};

// The checksum of the PE optional header over `file` as the system's image
// checker computes it (the checksum field counted as zero).
std::uint32_t ComputePeChecksum(std::span<const std::byte> file);

} // namespace Vantrel::Archive
