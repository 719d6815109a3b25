#pragma once

#include <cstdint>

// Fields of the PE file format that the image-end reader and the resource
// editor share.
namespace Vantrel::Archive::PeFormat {

inline constexpr std::uint16_t DosSignature = 0x5A4D;    // "MZ"
inline constexpr std::uint32_t PeSignature = 0x00004550; // "PE\0\0"
inline constexpr std::uint16_t Pe32Magic = 0x10B;
inline constexpr std::uint16_t Pe32PlusMagic = 0x20B;
inline constexpr std::uint64_t SectionHeaderSize = 40;
inline constexpr unsigned ResourceDirectory = 2;
inline constexpr unsigned CertificateDirectory = 4;

} // namespace Vantrel::Archive::PeFormat
