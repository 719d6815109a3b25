#pragma once

#include "archive/ImageLayout.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Vantrel::Archive {

// Our runtimes carry this text so the packager can tell them from any other
// executable: an ELF runtime in a section of that name, a PE runtime as an
// RCDATA resource of that name (a section of its own would not survive the
// linker's removal of unused sections there).
inline constexpr std::string_view RuntimeMarkerText = "Vantrel runtime";
inline constexpr std::string_view RuntimeMarkerSectionName = ".vtlrt";
inline constexpr std::string_view RuntimeMarkerResourceName = "VTL_RUNTIME";

// What the packager needs to know of an executable file before it packs it
// as a runtime or as a loader library.
struct ImageKind {
    ImageFormat format;
    // The COFF Machine or ELF e_machine field.
    std::uint16_t machine = 0;
    // A shared library: a PE DLL, or an ELF shared object that names no
    // program interpreter (a position-independent executable names one).
    bool isLibrary = false;
    bool carriesRuntimeMarker = false;
};

// Empty when `file` is not a PE or ELF file or its headers are damaged.
std::optional<ImageKind> ReadImageKind(std::span<const std::byte> file);

} // namespace Vantrel::Archive
