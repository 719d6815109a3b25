#include "archive/VersionInfo.hpp"

#include "archive/ByteReader.hpp"
#include "shared/Unicode.hpp"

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
    std::uint64_t start;
    std::uint64_t end;
    std::u16string key;
    std::uint16_t type;
    std::uint64_t value;
    std::uint64_t valueBytes;
    std::uint64_t children;
};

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
        if (key[i] > 0x7F || Shared::Unicode::AsciiLower(static_cast<char>(key[i])) !=
                                 Shared::Unicode::AsciiLower(wanted[i])) {
            return false;
        }
    }
    return true;
}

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
    return VersionTextSlot{static_cast<std::size_t>(node->value),
                           static_cast<std::size_t>(node->valueBytes / 2)};
}

bool WriteVersionText(std::span<std::byte> block, VersionTextSlot slot, std::string_view text) {
    std::u16string units;
    for (std::size_t position = 0; position < text.size();) {
        const char32_t c = Shared::Unicode::DecodeNext(text, position);
        if (c >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    if (units.size() >= slot.room || slot.offset + 2 * slot.room > block.size()) {
        return units.empty() && slot.room == 0;
    }
    for (std::size_t i = 0; i < slot.room; ++i) {
        const char16_t unit = i < units.size() ? units[i] : u'\0';
        block[slot.offset + 2 * i] = static_cast<std::byte>(unit & 0xFF);
        block[slot.offset + 2 * i + 1] = static_cast<std::byte>(unit >> 8);
    }
    return true;
}

} // namespace Vantrel::Archive
