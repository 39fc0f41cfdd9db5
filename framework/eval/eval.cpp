// The evaluator's parser and its two entry points: comparison, sum, term, power, sign and
// primary by recursive descent over the scanner's tokens, with the closing of open parentheses
// that numeric fields ask for and the floating-point watch of checked evaluation.
#include "eval.h"
#include "eval_scanner.h"
#include "fp_status.h"

#include <cmath>
#include <string_view>

// Checked evaluation reads the exception flags after each step, so the compiler must neither
// compute a division ahead of its zero test nor move arithmetic across the reads.
#ifdef __clang__
#pragma STDC FENV_ACCESS ON
#endif

namespace {

// Divisors below this count as zero, and values closer than this compare equal.
constexpr double kNearZero = 0.001;

// The working buffer of the closing of parentheses.
constexpr std::size_t kWorkingCapacity = 255;

// Every parenthesis and function argument nests the parser once more. No text that fits the
// working buffer comes near this; deeper texts are refused instead of running out of stack.
constexpr int kNestingLimit = 256;

enum class Relation { kNone, kLess, kEqual, kGreater, kLessEqual, kGreaterEqual, kNotEqual };

struct Parser {
    Scanner scan;
    int nesting = 0;
    bool watchFp = false;
};

double comparison(Parser& p);

// In checked evaluation the first floating-point exception ends the evaluation with its code at
// the step that raised it, just as a trap would.
double settle(Parser& p, double value) {
    if (p.watchFp && !p.scan.aborted)
        if (const int code = fpRaised(value)) abortWith(p.scan, code);
    return value;
}

// A denormal operand is told by the operands and not by the processor's flag: the 32-bit calling
// convention loads every returned double onto the x87 stack, which raises that flag for a value no
// operation has touched, and the two C runtimes' functions raise it in ways of their own. So both
// builds answer alike: a denormal taking part in an operation (arithmetic, a comparison, a
// function's argument) ends checked evaluation with EV_FP_DENORMAL before the operation; one that
// is only typed, signed or the result is a value like any other.
void watchOperands(Parser& p, double left, double right = 1.0) {
    const auto denormal = [](double v) { return std::fpclassify(v) == FP_SUBNORMAL; };
    if (p.watchFp && !p.scan.aborted && (denormal(left) || denormal(right)))
        abortWith(p.scan, EV_FP_DENORMAL);
}

double primary(Parser& p) {
    Scanner& s = p.scan;
    if (s.kind == TokenKind::kFunction || isOperator(s, L"(")) {
        const bool call = s.kind == TokenKind::kFunction;
        const int function = s.index;
        nextToken(s);
        double value = comparison(p);
        if (s.aborted) return 0.0;
        if (!isOperator(s, L")")) fail(s, EV_PAREN);
        if (call) {
            watchOperands(p, value);
            value = settle(p, applyFunction(function, value));
        }
        nextToken(s);
        return value;
    }
    double value = 0.0;
    if (s.kind == TokenKind::kConstant) {
        value = constantValue(s.index);
    } else if (s.kind == TokenKind::kNumber) {
        if (!numberValue(s.token, s.tokenLength, value)) fail(s, EV_SYNTAX);
    } else {
        fail(s, EV_SYNTAX);
        return 0.0;
    }
    nextToken(s);
    return value;
}

double signedValue(Parser& p) {
    Scanner& s = p.scan;
    const bool minus = isOperator(s, L"-");
    if (minus || isOperator(s, L"+")) nextToken(s);
    const double value = primary(p);
    return minus ? -value : value; // a sign flip, so -0 is negative zero
}

double power(Parser& p) {
    Scanner& s = p.scan;
    const double base = signedValue(p);
    if (!isOperator(s, L"^")) return base;
    nextToken(s);
    const double exponent = signedValue(p);
    watchOperands(p, base, exponent);
    return settle(p, exponent == 0.0 ? 1.0 : std::pow(base, exponent));
}

double term(Parser& p) {
    Scanner& s = p.scan;
    double left = power(p);
    for (;;) {
        const bool times = isOperator(s, L"*");
        const bool divide = isOperator(s, L"/");
        if (!times && !divide && !isOperator(s, L"%")) return left;
        nextToken(s);
        const double right = power(p);
        watchOperands(p, left, right);
        if (times)
            left = left * right;
        else if (std::fabs(right) < kNearZero)
            fail(s, EV_DIV_ZERO);
        else
            left = divide ? left / right : std::fmod(left, right);
        left = settle(p, left);
    }
}

double sum(Parser& p) {
    Scanner& s = p.scan;
    double left = term(p);
    for (;;) {
        const bool plus = isOperator(s, L"+");
        if (!plus && !isOperator(s, L"-")) return left;
        nextToken(s);
        const double right = term(p);
        watchOperands(p, left, right);
        left = settle(p, plus ? left + right : left - right);
    }
}

Relation relationOf(const Scanner& s) {
    if (s.kind != TokenKind::kOperator) return Relation::kNone;
    const std::wstring_view op(s.token, static_cast<std::size_t>(s.tokenLength));
    if (op == L"<") return Relation::kLess;
    if (op == L"=" || op == L"==") return Relation::kEqual;
    if (op == L">") return Relation::kGreater;
    if (op == L"<=") return Relation::kLessEqual;
    if (op == L">=") return Relation::kGreaterEqual;
    if (op == L"<>") return Relation::kNotEqual;
    return Relation::kNone;
}

bool holds(Relation relation, double left, double right) {
    const bool near = std::fabs(left - right) < kNearZero;
    switch (relation) {
    case Relation::kLess:
        return left < right && !near;
    case Relation::kGreater:
        return left > right && !near;
    case Relation::kLessEqual:
        return left <= right || near;
    case Relation::kGreaterEqual:
        return left >= right || near;
    case Relation::kNotEqual:
        return !near;
    default:
        return near;
    }
}

// Every entry here is where an earlier failure ends the evaluation.
double comparison(Parser& p) {
    Scanner& s = p.scan;
    if (s.code != EV_OK)
        abortWith(s, s.code);
    else if (p.nesting == kNestingLimit)
        abortWith(s, EV_SYNTAX);
    if (s.aborted) return 0.0;
    ++p.nesting;
    double left = sum(p);
    for (Relation relation; (relation = relationOf(s)) != Relation::kNone;) {
        nextToken(s);
        const double right = sum(p);
        watchOperands(p, left, right);
        left = settle(p, holds(relation, left, right) ? 1.0 : 0.0);
    }
    --p.nesting;
    return left;
}

int evaluate(std::wstring_view text, double& result, bool closeParens, bool watchFp) {
    result = 0.0;
    text = text.substr(0, text.find(L'\0'));
    if (text.empty()) return EV_OK;
    constexpr std::wstring_view kUndefinedText = L"###";
    if (text.starts_with(kUndefinedText) || kUndefinedText.starts_with(text)) {
        result = undefinedValue;
        return EV_OK;
    }

    const wchar_t* begin = text.data();
    const wchar_t* end = begin + text.size();
    wchar_t working[kWorkingCapacity];
    if (closeParens) {
        // A text cut to fit would be evaluated as another number or expression without a word.
        if (text.size() > kWorkingCapacity) return EV_SYNTAX;
        std::size_t length = 0;
        long open = 0;
        for (const wchar_t c : text) {
            if (c == L'(')
                ++open;
            else if (c == L')')
                --open;
            working[length++] = c;
        }
        for (; open > 0 && length < kWorkingCapacity; --open) working[length++] = L')';
        begin = working;
        end = working + length;
    }

    Parser p;
    p.watchFp = watchFp;
    startScanner(p.scan, begin, end);
    nextToken(p.scan);
    if (p.scan.kind != TokenKind::kNone) {
        const double value = settle(p, comparison(p));
        if (!p.scan.aborted) result = value;
    }
    return p.scan.code;
}

} // namespace

int evalExpression(std::wstring_view text, double* result, bool closeParens) noexcept {
    double unused = 0.0;
    return evaluate(text, result ? *result : unused, closeParens, false);
}

int evalChecked(std::wstring_view text, double* result) noexcept {
    double unused = 0.0;
    double& value = result ? *result : unused;
    FpSaved saved;
    fpStart(saved);
    int code = evaluate(text, value, false, true);
    fpFinish(saved);
    if (code == EV_OK && !std::isfinite(value)) code = EV_NOT_FINITE;
    return code;
}
