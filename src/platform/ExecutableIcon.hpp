#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Platform {

// A picture as 8-bit red, green, blue and alpha per pixel (not
// premultiplied), rows from the top.
struct RgbaImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// The first icon of a program or library file at the system's icon size, as
// the desktop shows it; nullopt when the file carries none. Linux
// executables carry no icons, so there it is always nullopt.
std::optional<RgbaImage> FirstIconOfFile(const std::string& path);

// The target of a Windows shell link (.lnk) file, in its network form when it
// has one (at most 260 characters); "" when the file is no link that can be
// read. Linux has no such links, so there it is always "".
std::string ShellLinkTarget(const std::string& linkPath);

} // namespace Vantrel::Platform
