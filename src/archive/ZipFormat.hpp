/*
 * Names the signatures, fixed record sizes, flags and limit values that the archive code reads and
 * writes, so that both directions use the same numbers.
 */
#pragma once

#include <cstdint>

// Record signatures and field values of the ZIP format (PKWARE APPNOTE).
namespace Vantrel::Archive::ZipFormat {

// Signatures are stored low byte first, so each of these begins with the letters PK in the
// archive.
inline constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t DataDescriptorSignature = 0x08074B50;
inline constexpr std::uint32_t CentralHeaderSignature = 0x02014B50;
inline constexpr std::uint32_t EndOfCentralDirectorySignature = 0x06054B50;
inline constexpr std::uint32_t Zip64EndOfCentralDirectorySignature = 0x06064B50;
inline constexpr std::uint32_t Zip64LocatorSignature = 0x07064B50;

// Sizes of the fixed parts only: names, extra fields and comments come on top.
inline constexpr std::uint64_t LocalHeaderSize = 30;
inline constexpr std::uint64_t CentralHeaderSize = 46;
inline constexpr std::uint64_t EndOfCentralDirectorySize = 22;
inline constexpr std::uint64_t Zip64EndOfCentralDirectorySize = 56;
inline constexpr std::uint64_t Zip64LocatorSize = 20;

inline constexpr std::uint16_t FlagEncrypted = 0x0001;
inline constexpr std::uint16_t FlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t FlagStrongEncryption = 0x0040;
inline constexpr std::uint16_t FlagUtf8Name = 0x0800;

inline constexpr std::uint16_t MethodStored = 0;
inline constexpr std::uint16_t MethodDeflated = 8;

inline constexpr std::uint16_t VersionNeededDefault = 20;
inline constexpr std::uint16_t VersionNeededZip64 = 45;

inline constexpr std::uint16_t Zip64ExtraField = 0x0001;
inline constexpr std::uint16_t UnicodePathExtraField = 0x7075;

// A field holding its highest value says that the real one is in a ZIP64 record, so a real value
// equal to it needs ZIP64 too.
inline constexpr std::uint32_t Saturated32 = 0xFFFFFFFF;
inline constexpr std::uint16_t Saturated16 = 0xFFFF;

} // namespace Vantrel::Archive::ZipFormat
