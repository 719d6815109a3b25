#include "archive/PkwareCipher.hpp"

#include <array>

namespace Vantrel::Archive {

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr auto CrcTable = MakeCrcTable();

constexpr std::uint32_t UpdateCrc(std::uint32_t crc, std::uint8_t byte) {
    return CrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

} // namespace

PkwareCipher::PkwareCipher(std::string_view password) {
    for (const char c : password) {
        UpdateKeys(static_cast<std::uint8_t>(c));
    }
}

std::uint8_t PkwareCipher::KeyStreamByte() const {
    const std::uint32_t temp = (key2_ | 2) & 0xFFFF;
    return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
}

void PkwareCipher::UpdateKeys(std::uint8_t plain) {
    key0_ = UpdateCrc(key0_, plain);
    key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
    key2_ = UpdateCrc(key2_, static_cast<std::uint8_t>(key1_ >> 24));
}

void PkwareCipher::Encrypt(std::span<std::byte> bytes) {
    for (std::byte& b : bytes) {
        const auto plain = std::to_integer<std::uint8_t>(b);
        b = std::byte{static_cast<std::uint8_t>(plain ^ KeyStreamByte())};
        UpdateKeys(plain);
    }
}

void PkwareCipher::Decrypt(std::span<std::byte> bytes) {
    for (std::byte& b : bytes) {
        const auto plain =
            static_cast<std::uint8_t>(std::to_integer<std::uint8_t>(b) ^ KeyStreamByte());
        b = std::byte{plain};
        UpdateKeys(plain);
    }
}

} // namespace Vantrel::Archive
