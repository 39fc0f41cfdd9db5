// The evaluator's scanner: one token at a time out of the text, with the function and constant
// tables it resolves names against. Internal to framework/eval; the parser drives it.
#pragma once

#include <cstddef>

enum class TokenKind { kNone, kOperator, kReference, kNumber, kFunction, kConstant };

// 79 characters and the terminating NUL.
inline constexpr int kTokenCapacity = 80;

inline constexpr int kFunctionCount = 11;

// The state of one evaluation, reset by each call.
struct Scanner {
    const wchar_t* at = nullptr;
    const wchar_t* end = nullptr;
    wchar_t token[kTokenCapacity] = {};
    int tokenLength = 0;
    TokenKind kind = TokenKind::kNone;
    int index = 0; // of the function or constant
    int code = 0;
    // Set by an error exit: from here on no token is read and no code changes, so every level of
    // the parser unwinds without looking at the rest of the text.
    bool aborted = false;
};

void startScanner(Scanner& s, const wchar_t* begin, const wchar_t* end) noexcept;
void nextToken(Scanner& s) noexcept;

// A failing step's code; a later failure overwrites an earlier one until the evaluation aborts.
void fail(Scanner& s, int code) noexcept;
void abortWith(Scanner& s, int code) noexcept;

[[nodiscard]] bool isOperator(const Scanner& s, const wchar_t* text) noexcept;

// The value of a number token; false (value 0.0) when the token is not entirely a number.
[[nodiscard]] bool numberValue(const wchar_t* text, int length, double& value) noexcept;

[[nodiscard]] double constantValue(int index) noexcept;
[[nodiscard]] double applyFunction(int index, double x) noexcept;
