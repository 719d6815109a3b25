/*
 * Measures how wide a single line of text is on the screen in a given font, returning 0 for empty
 * text or when no screen context or font is available.
 */
#include "platform/TextMetrics.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

namespace Vantrel::Platform {

int TextWidthInPixels(const FontDescription& font, const std::string& text) {
    const std::wstring wideText = Win32::Widen(text);
    if (wideText.empty()) {
        return 0;
    }
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 0;
    }
    const std::wstring family = Win32::Widen(font.Family);
    // A negative height asks for the character height without internal leading, which is what a
    // point size means. At 96 dots per inch, 12 points give -(12 * 96 / 72) = -16.
    const Win32::GdiObject handle(
        CreateFontW(-MulDiv(font.PointSize, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0,
                    font.Bold ? FW_BOLD : FW_NORMAL, font.Italic ? TRUE : FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, family.c_str()));
    SIZE size = {};
    if (handle) {
        const HGDIOBJ previous = SelectObject(screen, handle.get());
        GetTextExtentPoint32W(screen, wideText.c_str(), static_cast<int>(wideText.size()), &size);
        // The font must be out of the context before the wrapper deletes it.
        SelectObject(screen, previous);
    }
    ReleaseDC(nullptr, screen);
    return size.cx;
}

} // namespace Vantrel::Platform
