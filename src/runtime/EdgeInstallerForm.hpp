#pragma once

#include "platform/ProgressWindow.hpp"
#include "shared/Win11Forms.hpp"

#include <cstdint>
#include <memory>

namespace Vantrel::Runtime {

// The small progress form shown while the browser runtime's installer runs:
// borderless, 80 by 80, an animated indicator, not closable by the user.
class TEdgeInstallerForm : public Shared::TForm {
  public:
    // Colour values as the settings give them (0x00BBGGRR or a system colour);
    // the default is the system's hot-track colour.
    static constexpr std::int32_t DefaultColor = static_cast<std::int32_t>(0xFF00001Au);

    void SetColor(std::int32_t value) { FColor = value; }
    void SetIndicatorColor(Platform::ActivityIndicatorColor value) { FIndicatorColor = value; }
    void SetIndicatorType(Platform::ActivityIndicatorType value) { FIndicatorType = value; }

    // Creates the window on first use and shows it, not modally.
    void Show();
    bool Visible() const { return FWindow != nullptr && FWindow->IsVisible(); }

  protected:
    Vantrel::Platform::NativeWindowHandle WindowHandle() const override {
        return FWindow != nullptr ? FWindow->Handle() : nullptr;
    }

  private:
    std::int32_t FColor = DefaultColor;
    Platform::ActivityIndicatorColor FIndicatorColor = Platform::ActivityIndicatorColor::White;
    Platform::ActivityIndicatorType FIndicatorType = Platform::ActivityIndicatorType::MomentumDots;
    std::unique_ptr<Platform::ProgressWindow> FWindow;
};

} // namespace Vantrel::Runtime
