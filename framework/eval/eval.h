// The expression evaluator: a line of text typed where a number is expected (2*pi, sqrt(2),
// 100/3, "###") becomes a double and a small result code. Pure code without windows.h, so the
// numeric entry fields and the native unit tests and fuzz target share it.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

// Result codes. The floating-point ones come from evalChecked only.
inline constexpr int EV_OK = 1;
inline constexpr int EV_FP_DIVIDE = 73;
inline constexpr int EV_FP_INVALID = 74;
inline constexpr int EV_FP_OVERFLOW = 75;
inline constexpr int EV_FP_UNDERFLOW = 76;
inline constexpr int EV_FP_STACK = 77;
inline constexpr int EV_FP_DENORMAL = 78;
inline constexpr int EV_FP_INEXACT = 79;
inline constexpr int EV_SYNTAX = 80;
inline constexpr int EV_DIV_ZERO = 81;
inline constexpr int EV_NOT_FINITE = 82;
inline constexpr int EV_PAREN = 83;

// The value of "###" and the marker for an undefined number that the numeric fields share: the
// single-precision -pi, widened, so that it survives a round trip through a float field.
inline constexpr double undefinedValue = static_cast<double>(std::bit_cast<float>(0xC0490FDBu));

// The text ends at its first NUL or at the end of the view, whichever comes first. The result is
// 0.0 unless parsing got through; its value means something only with EV_OK. With closeParens,
// missing ")" are added before parsing, as the numeric fields want it.
[[nodiscard]] int evalExpression(std::wstring_view text, double* result, bool closeParens) noexcept;

// evalExpression without closing parentheses, watching the processor's floating-point exceptions
// (all but inexact) and reporting the first one as its code; a result that is not finite gives
// EV_NOT_FINITE. The caller's floating-point environment is left as it was.
[[nodiscard]] int evalChecked(std::wstring_view text, double* result) noexcept;

// The named constants ("pi"): the value of a name, matched exactly, or null.
[[nodiscard]] const double* constantByName(std::wstring_view name) noexcept;

// The name of the constant that a number text stands for (to within one unit in the last place),
// or null; so a field can show "pi" rather than its digits.
[[nodiscard]] const wchar_t* constantNameOf(std::wstring_view text) noexcept;
