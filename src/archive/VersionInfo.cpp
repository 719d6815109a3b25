/*
 * Walks the nested, length-prefixed nodes of a version resource to read and edit its values.
 * ReadNode turns one node into offsets bounded by its parent, and FindNode descends from the root
 * by key; the text and translation functions build on both, while the fixed version functions need
 * just the root's binary value. To change a text, FindVersionText gives a slot and
 * WriteVersionText fills it without moving anything. If the text needs more room, GrowVersionText
 * comes first and the slot is then looked up again, because the old one still carries the old
 * room.
 */
#include "archive/VersionInfo.hpp"

#include "archive/ByteReader.hpp"
#include "shared/Unicode.hpp"

#include <algorithm>
#include <string>

namespace Vantrel::Archive {

namespace {

constexpr std::uint64_t NodeHeaderSize = 6;
constexpr std::uint16_t TextValue = 1;

std::uint64_t AlignTo4(std::uint64_t offset) {
    return (offset + 3) & ~std::uint64_t{3};
}

// One node of the block: length, value length, type, key, value, children.
struct Node {
    // Offsets here count from the start of the whole block, not from the parent, so they can index
    // the bytes directly.
    std::uint64_t start;
    std::uint64_t end;
    std::u16string key;
    std::uint16_t type;
    std::uint64_t value;
    // In bytes for both kinds of value, although a text node stores its length in characters.
    std::uint64_t valueBytes;
    std::uint64_t children;
};

// Decodes the node at `start`, which must end by `limit`, the end of its parent or of the block.
// Gives nothing when the header does not fit, the length is impossible or the key has no
// terminator.
std::optional<Node> ReadNode(const ByteReader& block, std::uint64_t start, std::uint64_t limit) {
    if (start + NodeHeaderSize > limit) {
        return std::nullopt;
    }
    Node node{};
    node.start = start;
    const std::uint16_t length = block.U16(start);
    const std::uint16_t valueLength = block.U16(start + 2);
    node.type = block.U16(start + 4);
    node.end = start + length;
    // A length below the header size is refused, which also guarantees that a walk over siblings
    // moves forward.
    if (length < NodeHeaderSize || node.end > limit) {
        return std::nullopt;
    }
    std::uint64_t at = start + NodeHeaderSize;
    for (;; at += 2) {
        if (at + 2 > node.end) {
            return std::nullopt;
        }
        const std::uint16_t unit = block.U16(at);
        if (unit == 0) {
            break;
        }
        node.key.push_back(static_cast<char16_t>(unit));
    }
    // The value starts on a four-byte boundary after the key's terminator: with a node at 0 and an
    // 11-character key, the terminator is at 28 and the value at 32. Clamping to the end covers a
    // node that stops right after its key, without padding.
    node.value = std::min(AlignTo4(at + 2), node.end);
    // Text lengths count characters; some compilers wrote bytes, so the
    // node's own end bounds the value either way.
    node.valueBytes = std::min<std::uint64_t>(
        node.type == TextValue ? 2ull * valueLength : valueLength, node.end - node.value);
    node.children = std::min(AlignTo4(node.value + node.valueBytes), node.end);
    return node;
}

bool KeyEquals(std::u16string_view key, std::string_view wanted) {
    if (key.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The range test comes before the narrowing cast; otherwise a unit such as 0x0141 would be
        // cut to 0x41 and match "A".
        if (key[i] > 0x7F || Shared::Unicode::AsciiLower(static_cast<char>(key[i])) !=
                                 Shared::Unicode::AsciiLower(wanted[i])) {
            return false;
        }
    }
    return true;
}

// Follows `path` from the root, whose own key is not compared; an empty path gives the root
// itself. The first child with a matching key wins, and a damaged child ends the search at its
// level.
std::optional<Node> FindNode(const ByteReader& block, std::span<const std::string_view> path) {
    auto node = ReadNode(block, 0, block.Size());
    for (const std::string_view key : path) {
        if (!node) {
            return std::nullopt;
        }
        std::optional<Node> found;
        for (std::uint64_t child = node->children; child < node->end;) {
            const auto candidate = ReadNode(block, child, node->end);
            if (!candidate) {
                break;
            }
            if (KeyEquals(candidate->key, key)) {
                found = candidate;
                break;
            }
            // A node's length leaves out the padding behind it: after a child ending at 70 the
            // next one starts at 72.
            child = AlignTo4(candidate->end);
        }
        node = found;
    }
    return node;
}

} // namespace

std::vector<VersionTranslation> ReadVersionTranslations(std::span<const std::byte> bytes) {
    const ByteReader block(bytes);
    const std::string_view path[] = {"VarFileInfo", "Translation"};
    std::vector<VersionTranslation> translations;
    if (const auto node = FindNode(block, path)) {
        // Each entry is a pair of 16-bit words; a remainder shorter than four bytes is ignored, so
        // a 10-byte value gives two entries.
        for (std::uint64_t at = node->value; at + 4 <= node->value + node->valueBytes; at += 4) {
            translations.push_back({block.U16(at), block.U16(at + 2)});
        }
    }
    return translations;
}

std::optional<VersionTextSlot> FindVersionText(std::span<const std::byte> bytes,
                                               std::span<const std::string_view> path) {
    const ByteReader block(bytes);
    const auto node = FindNode(block, path);
    if (!node || node->type != TextValue || path.empty()) {
        return std::nullopt;
    }
    // The room is counted in UTF-16 units and includes the terminator.
    return VersionTextSlot{static_cast<std::size_t>(node->value),
                           static_cast<std::size_t>(node->valueBytes / 2)};
}

bool WriteVersionText(std::span<std::byte> block, VersionTextSlot slot, std::string_view text) {
    std::u16string units;
    for (std::size_t position = 0; position < text.size();) {
        const char32_t c = Shared::Unicode::DecodeNext(text, position);
        // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    // One unit stays reserved for the terminator, so a room of 5 takes at most 4 units. Empty text
    // in a slot without room counts as written.
    if (units.size() >= slot.room || slot.offset + 2 * slot.room > block.size()) {
        return units.empty() && slot.room == 0;
    }
    // Zeros fill the rest of the slot, so no tail of a longer old text remains and the stored
    // lengths still hold.
    for (std::size_t i = 0; i < slot.room; ++i) {
        const char16_t unit = i < units.size() ? units[i] : u'\0';
        block[slot.offset + 2 * i] = static_cast<std::byte>(unit & 0xFF);
        block[slot.offset + 2 * i + 1] = static_cast<std::byte>(unit >> 8);
    }
    return true;
}

bool GrowVersionText(std::vector<std::byte>& bytes, std::span<const std::string_view> path,
                     std::size_t room) {
    const ByteReader block(bytes);
    // The nodes from the root down to the value, each found in its parent.
    std::vector<Node> chain;
    if (auto root = ReadNode(block, 0, block.Size())) {
        chain.push_back(*root);
    }
    for (std::size_t depth = 1; !chain.empty() && depth <= path.size(); ++depth) {
        const std::span<const std::string_view> prefix = path.first(depth);
        const auto node = FindNode(block, prefix);
        if (!node) {
            return false;
        }
        chain.push_back(*node);
    }
    if (chain.size() != path.size() + 1 || chain.back().type != TextValue) {
        return false;
    }
    const Node& value = chain.back();
    const std::size_t oldRoom = value.valueBytes / 2;
    // Room is never reduced; a value that is already large enough leaves the block untouched.
    if (oldRoom >= room) {
        return true;
    }
    // An even number of characters more keeps every later node on its
    // four-byte boundary.
    room += (room - oldRoom) % 2;
    // Going from 5 to 8 characters is rounded up to 9, which inserts 8 bytes.
    const std::uint64_t growth = 2 * (room - oldRoom);
    const std::uint64_t valueEnd = value.value + value.valueBytes;
    // Node lengths are 16-bit fields. The nodes between root and value lie inside the root, so its
    // check covers them too.
    if (valueEnd > value.end || value.end - value.start + growth > 0xFFFF ||
        chain.front().end - chain.front().start + growth > 0xFFFF) {
        return false;
    }
    // The insertion may move the vector's storage; the chain stays usable because it holds
    // offsets, and each node in it starts before the insertion point.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(valueEnd),
                 static_cast<std::size_t>(growth), std::byte{0});
    auto put16 = [&](std::uint64_t at, std::uint64_t number) {
        bytes[at] = std::byte(number & 0xFF);
        bytes[at + 1] = std::byte((number >> 8) & 0xFF);
    };
    // Every node enclosing the value grows by the same amount; siblings only shift, so their
    // lengths stay as they are.
    for (const Node& node : chain) {
        put16(node.start, node.end - node.start + growth);
    }
    put16(value.start + 2, room);
    return true;
}

// Missing parts stay zero, so "1.2" gives 1.2.0.0. Empty text, an empty part as in "1.", too many
// parts or a part above 65535 gives nothing.
std::optional<FixedVersion> ParseFixedVersion(std::string_view text) {
    FixedVersion version{};
    std::size_t part = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view digits = text.substr(start, end - start);
        // The five-digit limit keeps std::stoul from overflowing before the range check.
        if (part == version.size() || digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        const unsigned long value = std::stoul(std::string(digits));
        if (value > 0xFFFF) {
            return std::nullopt;
        }
        version[part++] = static_cast<std::uint16_t>(value);
        if (end == text.size()) {
            return version;
        }
        start = end + 1;
    }
}

namespace {

constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr std::uint64_t FixedInfoSize = 52;

// Where the root's VS_FIXEDFILEINFO holds the version's most significant
// half; the least significant half follows it.
std::optional<std::uint64_t> FixedVersionOffset(std::span<const std::byte> block,
                                                FixedVersionKind kind) {
    try {
        const ByteReader reader(block);
        const auto root = ReadNode(reader, 0, reader.Size());
        // The size check also lets callers use the eight bytes at the returned offset without
        // checking bounds again.
        if (!root || root->valueBytes < FixedInfoSize ||
            reader.U32(root->value) != FixedInfoSignature) {
            return std::nullopt;
        }
        return root->value + (kind == FixedVersionKind::File ? 8 : 16);
    } catch (const EOutOfBounds&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<FixedVersion> ReadFixedVersion(std::span<const std::byte> block,
                                             FixedVersionKind kind) {
    const auto offset = FixedVersionOffset(block, kind);
    if (!offset) {
        return std::nullopt;
    }
    const ByteReader reader(block);
    const std::uint32_t high = reader.U32(*offset);
    const std::uint32_t low = reader.U32(*offset + 4);
    return FixedVersion{static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high),
                        static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low)};
}

bool WriteFixedVersion(std::span<std::byte> block, FixedVersionKind kind, FixedVersion version) {
    const auto offset = FixedVersionOffset(block, kind);
    if (!offset) {
        return false;
    }
    // Each half is a little-endian DWORD: the higher part in its upper word.
    const std::uint16_t units[] = {version[1], version[0], version[3], version[2]};
    for (std::size_t i = 0; i < 4; ++i) {
        block[*offset + 2 * i] = std::byte(units[i] & 0xFF);
        block[*offset + 2 * i + 1] = std::byte(units[i] >> 8);
    }
    return true;
}

} // namespace Vantrel::Archive
