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

constexpr std::uint32_t KeyMultiplier = 134775813u;

constexpr std::uint32_t UpdateCrc(std::uint32_t crc, std::uint8_t byte) {
    return CrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

} // namespace

PkwareCipher::PkwareCipher(std::string_view password) {
    for (const char c : password) {
        UpdateKeys(static_cast<std::uint8_t>(c));
    }
}

void PkwareCipher::UpdateKeys(std::uint8_t plain) {
    key0_ = UpdateCrc(key0_, plain);
    key1_ = (key1_ + (key0_ & 0xFF)) * KeyMultiplier + 1;
    key2_ = UpdateCrc(key2_, static_cast<std::uint8_t>(key1_ >> 24));
}

// Each byte's keys depend on the byte before it, so the loop is one chain of
// dependent steps; it runs on local copies of the keys (the bytes written
// could otherwise alias them and force a reload each step) and takes
// key1's multiplication apart, (key1 + low) * K = key1 * K + low * K, so
// that key1 * K is worked out while the byte's key0 step still runs.
void PkwareCipher::Encrypt(std::span<std::byte> bytes) {
    std::uint32_t key0 = key0_;
    std::uint32_t key1 = key1_;
    std::uint32_t key2 = key2_;
    for (std::byte& b : bytes) {
        const std::uint32_t scaled = key1 * KeyMultiplier + 1;
        const std::uint32_t temp = (key2 | 2) & 0xFFFF;
        const auto plain = std::to_integer<std::uint8_t>(b);
        b = std::byte{static_cast<std::uint8_t>(plain ^ ((temp * (temp ^ 1)) >> 8))};
        key0 = UpdateCrc(key0, plain);
        key1 = scaled + (key0 & 0xFF) * KeyMultiplier;
        key2 = UpdateCrc(key2, static_cast<std::uint8_t>(key1 >> 24));
    }
    key0_ = key0;
    key1_ = key1;
    key2_ = key2;
}

void PkwareCipher::Decrypt(std::span<std::byte> bytes) {
    std::uint32_t key0 = key0_;
    std::uint32_t key1 = key1_;
    std::uint32_t key2 = key2_;
    for (std::byte& b : bytes) {
        const std::uint32_t scaled = key1 * KeyMultiplier + 1;
        const std::uint32_t temp = (key2 | 2) & 0xFFFF;
        const auto plain = static_cast<std::uint8_t>(std::to_integer<std::uint8_t>(b) ^
                                                     ((temp * (temp ^ 1)) >> 8));
        b = std::byte{plain};
        key0 = UpdateCrc(key0, plain);
        key1 = scaled + (key0 & 0xFF) * KeyMultiplier;
        key2 = UpdateCrc(key2, static_cast<std::uint8_t>(key1 >> 24));
    }
    key0_ = key0;
    key1_ = key1;
    key2_ = key2;
}

} // namespace Vantrel::Archive
