/*
 * Masks the six SSE floating-point exceptions for the calling thread, keeping other control bits.
 */
#include "platform/ControlWindow.hpp"

#include <xmmintrin.h>

namespace Vantrel::Platform {

void MaskFloatingPointExceptions() {
    _mm_setcsr(_mm_getcsr() | 0x1F80u);
}

} // namespace Vantrel::Platform
