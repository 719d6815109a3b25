/*
 * Reads a file's first icon as RGBA pixels and finds the path a shell link points to. Icon data
 * goes from the handle to its colour and mask bitmaps, then to 32-bit rows that are merged into
 * one image. Failures are not told apart: icons give an empty optional, links an empty string.
 */
#include "platform/ExecutableIcon.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace Vantrel::Platform {

namespace {

// The bitmap's pixels as 32-bit blue, green, red, alpha words, rows from
// the top; empty when they cannot be read.
std::vector<std::uint8_t> ReadBitmapBgra(HDC screen, HBITMAP bitmap, int width, int height) {
    BITMAPINFO format = Win32::TopDownBitmapInfo(width, height);
    // Four bytes a pixel with no row padding: a 32 by 32 icon takes 4096 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // The result is the number of rows copied, so a partial read counts as a failure too.
    if (GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &format,
                  DIB_RGB_COLORS) != height) {
        pixels.clear();
    }
    return pixels;
}

// The icon as the shell draws it: its own alpha channel when it has one,
// otherwise opaque wherever its mask does not let the background through.
std::optional<RgbaImage> IconPixels(HICON icon) {
    ICONINFO parts = {};
    if (!GetIconInfo(icon, &parts)) {
        return std::nullopt;
    }
    // GetIconInfo creates both bitmaps for the caller, who must delete them; the wrappers own them
    // from here on.
    const Win32::BitmapHandle color(parts.hbmColor);
    const Win32::BitmapHandle mask(parts.hbmMask);
    BITMAP shape = {};
    // A black-and-white icon has no colour bitmap and ends here.
    if (!color || GetObjectW(color.get(), sizeof shape, &shape) == 0) {
        return std::nullopt;
    }
    RgbaImage image;
    image.Width = shape.bmWidth;
    image.Height = shape.bmHeight;
    const HDC screen = GetDC(nullptr);
    const std::vector<std::uint8_t> bgra =
        ReadBitmapBgra(screen, color.get(), image.Width, image.Height);
    const std::vector<std::uint8_t> transparent =
        ReadBitmapBgra(screen, mask.get(), image.Width, image.Height);
    ReleaseDC(nullptr, screen);
    // Only the colours are essential: if the mask cannot be read, an icon without alpha comes out
    // fully opaque.
    if (bgra.empty()) {
        return std::nullopt;
    }
    bool hasAlpha = false;
    // Alpha is the fourth byte of each pixel. One nonzero value shows that the channel is in use;
    // if all are zero, the mask decides.
    for (std::size_t i = 3; i < bgra.size(); i += 4) {
        hasAlpha = hasAlpha || bgra[i] != 0;
    }
    image.Pixels.resize(bgra.size());
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        // Swaps blue and red: the bytes 10, 20, 30 become 30, 20, 10.
        image.Pixels[i] = bgra[i + 2];
        image.Pixels[i + 1] = bgra[i + 1];
        image.Pixels[i + 2] = bgra[i];
        if (hasAlpha) {
            image.Pixels[i + 3] = bgra[i + 3];
        } else {
            // A set mask bit reads back as white, so testing the blue byte is enough.
            const bool seeThrough = !transparent.empty() && transparent[i] != 0;
            image.Pixels[i + 3] = seeThrough ? 0 : 255;
        }
    }
    return image;
}

} // namespace

std::optional<RgbaImage> FirstIconOfFile(const std::string& path) {
    const HICON first = ExtractIconW(GetModuleHandleW(nullptr), Win32::Widen(path).c_str(), 0);
    // 1 means "not a program, library or icon file", and is no handle.
    if (first == nullptr || first == reinterpret_cast<HICON>(1)) {
        return std::nullopt;
    }
    const Win32::IconHandle icon(first);
    return IconPixels(icon.get());
}

std::string ShellLinkTarget(const std::string& linkPath) {
    // Declared first so that it outlives the interface pointers, which must be released before COM
    // is shut down.
    const Win32::ComScope com;
    Win32::ComInterface<IShellLinkW> link;
    Win32::ComInterface<IPersistFile> file;
    wchar_t path[MAX_PATH] = {};
    // Each step needs the one before, and the chain stops at the first failure. The link is not
    // resolved, so the stored path may name a file that is gone.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(link.put()))) &&
        SUCCEEDED(
            link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) &&
        SUCCEEDED(file.get()->Load(Win32::Widen(linkPath).c_str(), STGM_READ)) &&
        SUCCEEDED(link.get()->GetPath(path, MAX_PATH, nullptr, SLGP_UNCPRIORITY))) {
        return Win32::Narrow(path);
    }
    return {};
}

} // namespace Vantrel::Platform
