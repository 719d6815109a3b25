#pragma once

#include "platform/ProgressWindow.hpp"

#include <vector>

namespace Vantrel::Platform {

// One frame of an activity indicator as shapes, so that every toolkit draws
// the same animation. Coordinates are relative to the indicator's top-left
// corner; angles in degrees, clockwise from twelve o'clock.
struct IndicatorShape {
    enum class Kind { Dot, Sector } kind = Kind::Dot;
    double centerX = 0, centerY = 0;
    double outerRadius = 0; // a dot's radius
    double innerRadius = 0; // sectors only
    double startAngle = 0, sweepAngle = 0;
    double opacity = 1;
};

inline constexpr int IndicatorSize = 64;
inline constexpr int IndicatorLeft = 9;
inline constexpr int IndicatorTop = 8;
inline constexpr int IndicatorFrameMilliseconds = 33;

std::vector<IndicatorShape> IndicatorFrame(ActivityIndicatorType type, double size,
                                           unsigned elapsedMilliseconds);

// Blends the indicator colour over the background, for toolkits without alpha.
std::uint32_t BlendColor(std::uint32_t background, ActivityIndicatorColor color, double opacity);

} // namespace Vantrel::Platform
