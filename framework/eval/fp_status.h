// The processor's floating-point exception flags as checked evaluation watches them: cleared at
// the start, read after each arithmetic step, and the caller's environment put back at the end.
// Internal to framework/eval.
#pragma once

#include <cfenv>

struct FpSaved {
    std::fenv_t env;
};

// Saves the caller's floating-point environment and clears every exception flag.
void fpStart(FpSaved& saved) noexcept;

// The result code of the exceptions raised since fpStart (inexact and denormal operand aside), or
// 0. The value is the step's result: taking it makes sure the step is done before the flags are
// read.
[[nodiscard]] int fpRaised(const double& value) noexcept;

void fpFinish(const FpSaved& saved) noexcept;
