#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Vantrel::Archive {

// The traditional PKWARE stream cipher of ZIP (APPNOTE 6.1). Weak by
// today's standards: it keeps files from casual eyes, nothing more.
class PkwareCipher {
  public:
    static constexpr std::size_t HeaderSize = 12;

    explicit PkwareCipher(std::string_view password);

    void Encrypt(std::span<std::byte> bytes);
    void Decrypt(std::span<std::byte> bytes);

  private:
    void UpdateKeys(std::uint8_t plain);

    std::uint32_t key0_ = 0x12345678;
    std::uint32_t key1_ = 0x23456789;
    std::uint32_t key2_ = 0x34567890;
};

} // namespace Vantrel::Archive
