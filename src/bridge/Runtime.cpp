/*
 * Answers with constants alone, reading neither the context nor the call, so no service is needed.
 */
#include "bridge/Runtime.hpp"

namespace Vantrel::Bridge {

TCallAnswer Hello(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success(RuntimeVersion);
}

TCallAnswer IsRuntime(TBridgeContext&, const TCallMessage&) {
    return TCallAnswer::Success(true);
}

} // namespace Vantrel::Bridge
