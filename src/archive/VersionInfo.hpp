#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {

struct VersionTranslation {
    std::uint16_t language;
    std::uint16_t codePage;
};

// Where a text value lies in a version information block: the byte offset
// of its first character and its room in UTF-16 code units, the
// terminating zero included.
struct VersionTextSlot {
    std::size_t offset;
    std::size_t room;
};

// The pairs of "\VarFileInfo\Translation"; empty when the block has none.
std::vector<VersionTranslation> ReadVersionTranslations(std::span<const std::byte> block);

// Finds a value by its path of keys below the root, such as
// {"StringFileInfo", "040904E4", "ProductName"}, comparing keys without
// regard to the case of A to Z as the system's version query does. Empty
// when the value is missing, is not text, or the block is damaged.
std::optional<VersionTextSlot> FindVersionText(std::span<const std::byte> block,
                                               std::span<const std::string_view> path);

// Fills the slot with zeros and writes `text` (UTF-8) at its start. Nothing
// is written and false comes back when the text needs the whole room or more:
// the block's lengths never change, so a text keeps its terminating zero.
bool WriteVersionText(std::span<std::byte> block, VersionTextSlot slot, std::string_view text);

} // namespace Vantrel::Archive
