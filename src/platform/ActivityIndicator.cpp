/*
 * Works out the shapes of one animation frame and the colours to paint them in, without drawing
 * anything. A frame depends only on the type, the size and the elapsed time, so no state is kept
 * between frames and a late or skipped one does no harm. Lengths scale with `size`, and the shapes
 * stay inside a square of that side.
 */
#include "platform/ActivityIndicator.hpp"

#include <cmath>

namespace Vantrel::Platform {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Dots that chase each other round the circle, fast at the bottom and slow
// at the top, one revolution every 1.6 seconds.
std::vector<IndicatorShape> MomentumDots(double size, unsigned elapsed) {
    constexpr int dotCount = 5;
    constexpr double period = 1600.0;
    const double radius = size * 0.38;
    const double dotRadius = size * 0.055;
    std::vector<IndicatorShape> shapes;
    for (int i = 0; i < dotCount; ++i) {
        // The 1.0 keeps the value positive for the dots that trail: at time 0 the fifth has 1.0 -
        // 0.24 = 0.76, where fmod would otherwise return -0.24.
        double phase = std::fmod(elapsed / period + 1.0 - i * 0.06, 1.0);
        // Ease in and out so the dots bunch up, then spread.
        const double eased = phase - std::sin(2 * Pi * phase) / (2 * Pi);
        const double angle = eased * 2 * Pi;
        IndicatorShape dot;
        dot.centerX = size / 2 + radius * std::sin(angle);
        dot.centerY = size / 2 - radius * std::cos(angle);
        dot.outerRadius = dotRadius;
        dot.opacity = 1.0 - i * 0.12;
        shapes.push_back(dot);
    }
    return shapes;
}

// Twelve sectors of a ring; the bright one walks round, the others fade.
std::vector<IndicatorShape> RotatingSector(double size, unsigned elapsed) {
    constexpr int sectorCount = 12;
    // One step every 80 ms, so a full round takes 960 ms.
    const int lead = static_cast<int>(elapsed / 80) % sectorCount;
    std::vector<IndicatorShape> shapes;
    for (int i = 0; i < sectorCount; ++i) {
        // Adding sectorCount avoids a negative remainder: with lead 1, sector 11 is (1 - 11 + 12)
        // % 12 = 2 steps behind and gets opacity 0.86.
        const int behind = (lead - i + sectorCount) % sectorCount;
        IndicatorShape sector;
        sector.kind = IndicatorShape::Kind::Sector;
        sector.centerX = sector.centerY = size / 2;
        sector.outerRadius = size * 0.45;
        sector.innerRadius = size * 0.25;
        // Each sector has a 30 degree slot and fills 3 to 27 of it, leaving gaps of 6 degrees.
        sector.startAngle = i * 30.0 + 3;
        sector.sweepAngle = 24.0;
        sector.opacity = 1.0 - behind * 0.07;
        shapes.push_back(sector);
    }
    return shapes;
}

// A thin ring with one long arc sweeping round it.
std::vector<IndicatorShape> SectorRing(double size, unsigned elapsed) {
    IndicatorShape track;
    track.kind = IndicatorShape::Kind::Sector;
    track.centerX = track.centerY = size / 2;
    track.outerRadius = size * 0.45;
    track.innerRadius = size * 0.38;
    track.startAngle = 0;
    track.sweepAngle = 360;
    track.opacity = 0.25;
    IndicatorShape arc = track;
    // 0.36 degrees per millisecond is one turn a second. The arc's end may pass 360: at 900 ms it
    // runs from 324 to 414.
    arc.startAngle = std::fmod(elapsed * 0.36, 360.0);
    arc.sweepAngle = 90;
    arc.opacity = 1;
    return {track, arc};
}

} // namespace

std::vector<IndicatorShape> IndicatorFrame(ActivityIndicatorType type, double size,
                                           unsigned elapsedMilliseconds) {
    switch (type) {
    case ActivityIndicatorType::RotatingSector:
        return RotatingSector(size, elapsedMilliseconds);
    case ActivityIndicatorType::SectorRing:
        return SectorRing(size, elapsedMilliseconds);
    case ActivityIndicatorType::MomentumDots:
        break;
    }
    // Also serves a value that matches no case.
    return MomentumDots(size, elapsedMilliseconds);
}

std::uint32_t BlendColor(std::uint32_t background, ActivityIndicatorColor color, double opacity) {
    const std::uint32_t foreground = color == ActivityIndicatorColor::White ? 0xFFFFFF : 0x000000;
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double b = (background >> shift) & 0xFF;
        const double f = (foreground >> shift) & 0xFF;
        // White at 0.5 over 0x204060 gives 0x90A0B0. Opacity must lie within 0 to 1, because the
        // mask below wraps a channel and does not clamp it.
        const auto channel = static_cast<std::uint32_t>(std::lround(b + (f - b) * opacity));
        result |= (channel & 0xFF) << shift;
    }
    return result;
}

} // namespace Vantrel::Platform
