#include "bridge/BrowserExternalModule.hpp"

namespace Vantrel::Bridge {

// Never answered: the window closes instead.
void TBrowserExternalModule::AppClose() {
    if (OnAppCloseRequest) {
        OnAppCloseRequest();
    }
}

} // namespace Vantrel::Bridge
