/*
 * Sets the exception mask bits in the calling thread's floating-point control register, by
 * read-modify-write so that rounding and the other control bits keep their values.
 */
#include "platform/ControlWindow.hpp"

namespace Vantrel::Platform {

void MaskFloatingPointExceptions() {
#if defined(__x86_64__)
    unsigned int control = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(control));
    control |= 0x1F80u;
    __asm__ volatile("ldmxcsr %0" : : "m"(control));
#else
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control |= 0x3Fu;
    __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}

} // namespace Vantrel::Platform
