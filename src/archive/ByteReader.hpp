#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace Vantrel::Archive {

// Thrown when a read would leave the bytes: a damaged or truncated file.
class EOutOfBounds : public std::runtime_error {
  public:
    EOutOfBounds() : std::runtime_error("read past the end of the data") {}
};

// Reads integers at offsets taken from the file itself, so every read is
// checked against the span and never leaves it.
class ByteReader {
  public:
    enum class Order { LittleEndian, BigEndian };

    explicit ByteReader(std::span<const std::byte> bytes, Order order = Order::LittleEndian)
        : bytes_(bytes), order_(order) {}

    std::uint64_t Size() const { return bytes_.size(); }

    bool Contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::span<const std::byte> Bytes(std::uint64_t offset, std::uint64_t length) const {
        if (!Contains(offset, length)) {
            throw EOutOfBounds();
        }
        return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

    std::uint8_t U8(std::uint64_t offset) const {
        return static_cast<std::uint8_t>(Read(offset, 1));
    }
    std::uint16_t U16(std::uint64_t offset) const {
        return static_cast<std::uint16_t>(Read(offset, 2));
    }
    std::uint32_t U32(std::uint64_t offset) const {
        return static_cast<std::uint32_t>(Read(offset, 4));
    }
    std::uint64_t U64(std::uint64_t offset) const { return Read(offset, 8); }

  private:
    std::uint64_t Read(std::uint64_t offset, unsigned width) const {
        const auto bytes = Bytes(offset, width);
        std::uint64_t value = 0;
        // One loop per order, so that a compiler reads a field of a fixed
        // width in one load: a central directory of many entries is read
        // at every start.
        if (order_ == Order::LittleEndian) {
            for (unsigned i = 0; i < width; ++i) {
                value |= std::to_integer<std::uint64_t>(bytes[i]) << (8 * i);
            }
        } else {
            for (unsigned i = 0; i < width; ++i) {
                value = (value << 8) | std::to_integer<std::uint64_t>(bytes[i]);
            }
        }
        return value;
    }

    std::span<const std::byte> bytes_;
    Order order_;
};

// Adds sizes read from a file without wrapping around.
constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}
constexpr std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

} // namespace Vantrel::Archive
