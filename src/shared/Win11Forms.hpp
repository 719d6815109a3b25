#pragma once

#include "platform/Process.hpp"

#include <cstdint>

// The base of the runtime's own windows (main window, installer progress,
// password prompt): each asks the desktop window manager for rounded
// corners whenever its window is created.
namespace Vantrel::Shared {

enum class TRoundedCornerType : std::uint8_t { rcDefault, rcOff, rcOn, rcSmall };

// The corner type that forms with rcDefault take; rcOn for the runtime.
TRoundedCornerType DefaultRoundedCorners();

// The DWMWA_WINDOW_CORNER_PREFERENCE value for a form's corner type: rcOff
// 1, rcOn 2, rcSmall 3; rcDefault follows `unitDefault`, which when itself
// rcDefault leaves the system's choice (0).
int CornerPreferenceValue(TRoundedCornerType corners, TRoundedCornerType unitDefault);

class TForm {
  public:
    virtual ~TForm() = default;

    TRoundedCornerType RoundedCorners() const { return FRoundedCorners; }
    // Stores the type and applies it at once when the window exists, also
    // when the value is unchanged.
    void SetRoundedCorners(TRoundedCornerType value);

  protected:
    // The value to ask for when the window is created.
    int CornerPreference() const;
    // The form's window, or nullptr while it has none.
    virtual Vantrel::Platform::NativeWindowHandle WindowHandle() const { return nullptr; }
    // Called by a form right after its window was created.
    void CreateWnd();

  private:
    TRoundedCornerType FRoundedCorners = TRoundedCornerType::rcDefault;
};

} // namespace Vantrel::Shared
