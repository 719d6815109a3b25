/*
 * Keeps a form's corner type and turns it into the number asked of the window manager.
 * SetRoundedCorners stores the type, then runs CreateWnd, which resolves it against
 * DefaultRoundedCorners and does nothing while WindowHandle is null.
 */
#include "shared/Win11Forms.hpp"

#include "platform/WindowCorners.hpp"

namespace Vantrel::Shared {

TRoundedCornerType DefaultRoundedCorners() {
    return TRoundedCornerType::rcOn;
}

int CornerPreferenceValue(TRoundedCornerType corners, TRoundedCornerType unitDefault) {
    switch (corners == TRoundedCornerType::rcDefault ? unitDefault : corners) {
    case TRoundedCornerType::rcOff:
        return 1;
    case TRoundedCornerType::rcOn:
        return 2;
    case TRoundedCornerType::rcSmall:
        return 3;
    // Reached only when `unitDefault` is rcDefault too, since the switch has already replaced the
    // form's own.
    case TRoundedCornerType::rcDefault:
        break;
    }
    return 0;
}

void TForm::SetRoundedCorners(TRoundedCornerType value) {
    FRoundedCorners = value;
    CreateWnd();
}

int TForm::CornerPreference() const {
    return CornerPreferenceValue(FRoundedCorners, DefaultRoundedCorners());
}

void TForm::CreateWnd() {
    if (const auto window = WindowHandle()) {
        Vantrel::Platform::SetWindowCornerPreference(window, CornerPreference());
    }
}

} // namespace Vantrel::Shared
