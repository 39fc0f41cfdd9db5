// Floating-point exception flags for checked evaluation. The flags are read rather than trapped:
// a trap needs a signal or structured-exception handler, which pure code cannot have, while the
// sticky flags read after every step tell the first exception just as well. On x86 both the x87
// and the SSE unit are read, since library functions may use either. Their denormal-operand flags
// are left out: the evaluator tells a denormal operand by the operands themselves.
#include "fp_status.h"

#include "eval.h"

namespace {

constexpr unsigned kInvalid = 0x01;
constexpr unsigned kDenormal = 0x02; // told by the operands, see eval.cpp
constexpr unsigned kDivide = 0x04;
constexpr unsigned kOverflow = 0x08;
constexpr unsigned kUnderflow = 0x10;
constexpr unsigned kStackFault = 0x40; // x87 only, together with invalid

#if defined(__i386__) || defined(__x86_64__)

unsigned readFlags(const double& value) {
    unsigned short x87 = 0;
    unsigned int sse = 0;
    __asm__ volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(x87), "=m"(sse) : "m"(value));
    // MXCSR bit 6 is a control bit (denormals are zero), not a flag.
    return ((x87 & 0x7Fu) | (sse & 0x3Fu)) & ~kDenormal;
}

void clearFlags() {
    unsigned int sse = 0;
    __asm__ volatile("fnclex\n\tstmxcsr %0" : "=m"(sse));
    sse &= ~0x3Fu;
    __asm__ volatile("ldmxcsr %0" : : "m"(sse));
}

#else

unsigned readFlags(const double& value) {
    __asm__ volatile("" : : "m"(value) : "memory");
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    unsigned flags = 0;
    if (raised & FE_INVALID) flags |= kInvalid;
    if (raised & FE_DIVBYZERO) flags |= kDivide;
    if (raised & FE_OVERFLOW) flags |= kOverflow;
    if (raised & FE_UNDERFLOW) flags |= kUnderflow;
    return flags;
}

void clearFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
}

#endif

} // namespace

void fpStart(FpSaved& saved) noexcept {
    std::fegetenv(&saved.env);
    clearFlags();
}

int fpRaised(const double& value) noexcept {
    const unsigned flags = readFlags(value);
    // Within one step, the exceptions found before the operation is carried out come first.
    if (flags & kInvalid) return flags & kStackFault ? EV_FP_STACK : EV_FP_INVALID;
    if (flags & kDivide) return EV_FP_DIVIDE;
    if (flags & kOverflow) return EV_FP_OVERFLOW;
    if (flags & kUnderflow) return EV_FP_UNDERFLOW;
    return 0;
}

void fpFinish(const FpSaved& saved) noexcept {
    std::fesetenv(&saved.env);
}
