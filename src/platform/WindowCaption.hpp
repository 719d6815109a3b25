#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vantrel::Platform {

// The most characters of a window caption that are shown. Every system
// shows this many whole; far longer ones cost memory for nothing, and one of
// millions ends the process on X11 (a property larger than a request may
// be).
inline constexpr std::size_t MaxCaptionLength = 1024;

// `caption` cut after MaxCaptionLength characters (code points), never
// inside one.
std::string FitCaption(std::string_view caption);

} // namespace Vantrel::Platform
