#pragma once

#include "platform/Process.hpp"

#include <cstdint>
#include <memory>

namespace Vantrel::Platform {

enum class ActivityIndicatorType { MomentumDots, RotatingSector, SectorRing };
enum class ActivityIndicatorColor { Black, White };

struct ProgressWindowOptions {
    // 0x00BBGGRR.
    std::uint32_t backgroundColor = 0;
    ActivityIndicatorType indicatorType = ActivityIndicatorType::MomentumDots;
    ActivityIndicatorColor indicatorColor = ActivityIndicatorColor::White;
    // DWMWA_WINDOW_CORNER_PREFERENCE value for the window.
    int cornerPreference = 0;
};

// A borderless 80 by 80 window centred on the screen with an animated
// activity indicator and a busy cursor, shown without activating a modal
// loop. The user cannot close it; it goes away with the object. It animates
// while the caller pumps messages (RunElevatedAndWait does).
class ProgressWindow {
  public:
    static constexpr int ClientSize = 80;

    explicit ProgressWindow(const ProgressWindowOptions& options);
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    ~ProgressWindow();

    void Show();
    bool IsVisible() const;
    NativeWindowHandle Handle() const;

  private:
    struct Window;
    std::unique_ptr<Window> window_;
};

// The colour a Windows colour value stands for, as 0x00BBGGRR: plain colours
// as they are, 0xFF0000nn as the system colour with index nn.
std::uint32_t ResolveColor(std::int32_t colorValue);

} // namespace Vantrel::Platform
