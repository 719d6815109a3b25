#include "bridge/App.hpp"

namespace Vantrel::Bridge {

void AppClose(TBridgeContext& context, const TCallMessage&) {
    if (context.OnAppCloseRequest) {
        context.OnAppCloseRequest();
    }
}

} // namespace Vantrel::Bridge
