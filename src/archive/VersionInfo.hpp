#pragma once

#include <array>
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

// Gives the text value at `path` room for `room` code units, its
// terminating zero included (one more when that keeps the block aligned),
// moving what follows it and lengthening the nodes that hold it. True when
// the value has that room now; false, and nothing changed, when the block
// has no such value or would grow past its 16-bit lengths.
bool GrowVersionText(std::vector<std::byte>& block, std::span<const std::string_view> path,
                     std::size_t room);

// The four 16-bit parts of a numeric version, most significant first.
using FixedVersion = std::array<std::uint16_t, 4>;

// Reads a version text of one to four decimal numbers up to 65535 joined by
// dots ("2", "1.10", "65535.65535.65535.65535"); missing parts are 0. Empty
// for any other text.
std::optional<FixedVersion> ParseFixedVersion(std::string_view text);

enum class FixedVersionKind { File, Product };

// The numeric file or product version of the block's fixed part, which is
// what Windows shows as the file's version; empty when the block has no
// fixed part.
std::optional<FixedVersion> ReadFixedVersion(std::span<const std::byte> block,
                                             FixedVersionKind kind);

// Writes it; false, and nothing written, when the block has no fixed part.
bool WriteFixedVersion(std::span<std::byte> block, FixedVersionKind kind, FixedVersion version);

} // namespace Vantrel::Archive
