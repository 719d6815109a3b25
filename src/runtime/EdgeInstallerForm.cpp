/*
 * Builds the installer's progress window from the form's settings when first shown.
 */
#include "runtime/EdgeInstallerForm.hpp"

namespace Vantrel::Runtime {

void TEdgeInstallerForm::Show() {
    // Later calls reuse the window, so colours or a type set afterwards do not reach it.
    if (FWindow == nullptr) {
        Platform::ProgressWindowOptions options;
        options.backgroundColor = Platform::ResolveColor(FColor);
        options.indicatorColor = FIndicatorColor;
        options.indicatorType = FIndicatorType;
        options.cornerPreference = CornerPreference();
        FWindow = std::make_unique<Platform::ProgressWindow>(options);
    }
    FWindow->Show();
}

} // namespace Vantrel::Runtime
