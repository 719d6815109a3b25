#pragma once

#include <string>

namespace Vantrel::Platform {

struct FontDescription {
    std::string Family;
    int PointSize = 10;
    bool Bold = false;
    bool Italic = false;
};

// How many pixels wide `text` is when drawn on the screen in `font`, at the
// screen's resolution (96 dots per inch where there is no screen); 0 for an
// empty text.
int TextWidthInPixels(const FontDescription& font, const std::string& text);

} // namespace Vantrel::Platform
