// libFuzzer target: arbitrary text through both entry points, with and without the closing of
// parentheses, and through constantNameOf. Half the inputs are spelled from the evaluator's own
// alphabet, so that deep nesting, long tokens and operator chains turn up early.
#include "eval.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr char kAlphabet[] = "0123456789.,eE+-*/%^=<>()# \tsincotaqrlgxbp";

std::wstring textOf(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    if (size == 0) return text;
    const bool spelled = data[0] & 1;
    ++data;
    --size;
    if (spelled) {
        for (std::size_t i = 0; i < size; ++i)
            text += static_cast<wchar_t>(kAlphabet[data[i] % (sizeof kAlphabet - 1)]);
    } else {
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    }
    return text;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = textOf(data, size);

    for (const bool close : {false, true}) {
        double first = 0.0, second = 0.0;
        const int code = evalExpression(text, &first, close);
        if (code != EV_OK && code != EV_SYNTAX && code != EV_DIV_ZERO && code != EV_PAREN)
            std::abort();
        // Nothing of one evaluation may leak into the next.
        if (evalExpression(text, &second, close) != code || !sameBits(first, second)) std::abort();
    }

    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT);
    double checked = 0.0;
    const int code = evalChecked(text, &checked);
    if (code != EV_OK && (code < EV_FP_DIVIDE || code > EV_PAREN)) std::abort();
    if (code == EV_OK && !std::isfinite(checked)) std::abort();
    // The caller's flags come back exactly as they were.
    if (std::fetestexcept(FE_ALL_EXCEPT) != FE_INEXACT) std::abort();

    const wchar_t* name = constantNameOf(text);
    if (name != nullptr && std::wcscmp(name, L"pi") != 0) std::abort();
    return 0;
}
