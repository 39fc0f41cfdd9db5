// The expression evaluator: the table of examples, how failures end an evaluation, the token
// buffer's limit, angles in degrees, checked evaluation and the undefined value. Built for
// Windows (run under Wine) and natively with sanitizers.
#include "eval.h"
#include "fp_status.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

enum class Closing { kEither, kOn, kOff };

// How a result is compared. The trigonometric and logarithm functions come from the C runtime,
// another one on each architecture, and may differ in the last bit; the evaluator's own
// arithmetic must give the same bits on both.
enum class Value {
    kExact,
    kWithinOneUlp,
    kMeaningless, // the result of a failed evaluation
};

struct Example {
    const wchar_t* text;
    Closing closing;
    int code;
    double value;
    Value check;
};

std::uint64_t bitsOf(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    return bits;
}

// Units in the last place between two finite doubles of one sign.
std::uint64_t ulpsBetween(double a, double b) {
    const std::uint64_t x = bitsOf(a), y = bitsOf(b);
    return x > y ? x - y : y - x;
}

std::wstring repeat(const std::wstring& part, int times) {
    std::wstring text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

// For failure messages; the texts here are ASCII.
std::string ascii(const wchar_t* text) {
    std::string s;
    for (; *text; ++text) s += static_cast<char>(*text);
    return s;
}

int eval(const std::wstring& text, double& value, bool close = true) {
    return evalExpression(text, &value, close);
}

} // namespace

TEST(Evaluator, ExamplesGiveTheirValuesAndCodes) {
    const Example examples[] = {
        {L"", Closing::kEither, EV_OK, 0.0, Value::kExact},
        {L"#", Closing::kEither, EV_OK, undefinedValue, Value::kExact},
        {L"###abc", Closing::kEither, EV_OK, undefinedValue, Value::kExact},
        {L"1,5*2", Closing::kEither, EV_OK, 3.0, Value::kExact},
        {L"2*pi", Closing::kEither, EV_OK, 6.283185307179586, Value::kExact},
        {L"sin(90)", Closing::kOn, EV_OK, 1.0, Value::kWithinOneUlp},
        {L"atan(1)", Closing::kOn, EV_OK, 45.0, Value::kWithinOneUlp},
        {L"sin(30)", Closing::kOn, EV_OK, 0.49999999999999994, Value::kWithinOneUlp},
        {L"(1+2", Closing::kOn, EV_OK, 3.0, Value::kExact},
        {L"(1+2", Closing::kOff, EV_PAREN, 3.0, Value::kExact},
        {L"1/0", Closing::kEither, EV_DIV_ZERO, 1.0, Value::kExact},
        {L"5%0.0005", Closing::kEither, EV_DIV_ZERO, 5.0, Value::kExact},
        {L"0.1+0.2=0.3", Closing::kEither, EV_OK, 1.0, Value::kExact},
        {L"1<1.0005", Closing::kEither, EV_OK, 0.0, Value::kExact},
        {L"1<=1.0005", Closing::kEither, EV_OK, 1.0, Value::kExact},
        {L"1<>1.0005", Closing::kEither, EV_OK, 0.0, Value::kExact},
        {L"2^3^2", Closing::kEither, EV_OK, 8.0, Value::kExact},
        {L"-2^2", Closing::kEither, EV_OK, 4.0, Value::kExact},
        {L"--5", Closing::kEither, EV_SYNTAX, 0.0, Value::kMeaningless},
        {L"sin (30)", Closing::kEither, EV_SYNTAX, 0.0, Value::kMeaningless},
        {L"SIN(30)", Closing::kEither, EV_SYNTAX, 0.0, Value::kMeaningless},
        {L"foo", Closing::kEither, EV_SYNTAX, 0.0, Value::kMeaningless},
        {L"#12", Closing::kEither, EV_SYNTAX, 0.0, Value::kMeaningless},
        {L"2 3", Closing::kEither, EV_OK, 2.0, Value::kExact},
    };
    for (const Example& e : examples) {
        for (const bool close : {true, false}) {
            if ((e.closing == Closing::kOn && !close) || (e.closing == Closing::kOff && close))
                continue;
            double value = -1.0;
            EXPECT_EQ(evalExpression(e.text, &value, close), e.code)
                << "\"" << ascii(e.text) << "\" closing " << close;
            if (e.check == Value::kExact) {
                EXPECT_EQ(bitsOf(value), bitsOf(e.value)) << value;
            } else if (e.check == Value::kWithinOneUlp) {
                EXPECT_LE(ulpsBetween(value, e.value), 1u) << value;
            }
        }
    }
}

TEST(Evaluator, MinusFlipsTheSignBit) {
    double value = 0.0;
    ASSERT_EQ(eval(L"-0", value), EV_OK);
    EXPECT_TRUE(std::signbit(value));
}

TEST(Evaluator, UndefinedValueIsTheSinglePrecisionMinusPi) {
    const float narrow = static_cast<float>(undefinedValue);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &narrow, sizeof bits);
    EXPECT_EQ(bits, 0xC0490FDBu);
    EXPECT_EQ(undefinedValue, -3.1415927410125732);

    double value = 0.0;
    EXPECT_EQ(eval(L"##", value), EV_OK);
    EXPECT_EQ(value, undefinedValue);
    // Only at the very start, and "#" with digits is a reference, which is not evaluable.
    EXPECT_EQ(eval(L" ###", value), EV_SYNTAX);
    EXPECT_EQ(eval(L"#1", value), EV_SYNTAX);
}

TEST(Evaluator, FailureGoesOnUntilTheNextParenthesisOrArgument) {
    double value = -1.0;
    EXPECT_EQ(eval(L"1/0+2", value), EV_DIV_ZERO);
    EXPECT_EQ(value, 3.0);
    EXPECT_EQ(eval(L"1/0+(2)", value), EV_DIV_ZERO);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(eval(L"1/0+sqrt(4)", value), EV_DIV_ZERO);
    EXPECT_EQ(value, 0.0);
    // A later failure overwrites an earlier one; the token after the expression is still read.
    EXPECT_EQ(eval(L"1/0+$", value), EV_SYNTAX);
    EXPECT_EQ(eval(L"2 foo", value), EV_SYNTAX);
    EXPECT_EQ(eval(L"sqrt(4", value, false), EV_PAREN);
    EXPECT_EQ(value, 2.0);
    EXPECT_EQ(eval(L"sin()", value), EV_SYNTAX);
    EXPECT_EQ(eval(L"1+", value), EV_SYNTAX);
}

TEST(Evaluator, TokensLongerThanTheBufferAreRefused) {
    double value = 0.0;
    // 79 characters fit; the number of 80 would otherwise be cut to a value ten times smaller.
    ASSERT_EQ(eval(L"1" + repeat(L"0", 78), value), EV_OK);
    EXPECT_EQ(value, 1e78);
    EXPECT_EQ(eval(L"1" + repeat(L"0", 79), value, false), EV_SYNTAX);
    EXPECT_EQ(eval(L"0," + repeat(L"5", 4000), value, false), EV_SYNTAX);

    for (const int length : {79, 80, 5000}) {
        EXPECT_EQ(eval(repeat(L"p", length), value, false), EV_SYNTAX) << length;
        EXPECT_EQ(eval(repeat(L"s", length) + L"(1)", value, false), EV_SYNTAX) << length;
        EXPECT_EQ(eval(L"#" + repeat(L"7", length), value, false), EV_SYNTAX) << length;
        EXPECT_EQ(eval(L"1+#" + repeat(L"7", length), value, false), EV_SYNTAX) << length;
    }
}

TEST(Evaluator, ClosingWorksWithinItsBuffer) {
    double value = 0.0;
    const std::wstring sum = L"1" + repeat(L"+1", 127); // 255 characters
    ASSERT_EQ(eval(sum, value), EV_OK);
    EXPECT_EQ(value, 128.0);
    // Cut to the buffer, the text would silently mean another sum.
    EXPECT_EQ(eval(sum + L"+1", value), EV_SYNTAX);
    EXPECT_EQ(eval(sum + L"+1", value, false), EV_OK);
    EXPECT_EQ(value, 129.0);

    ASSERT_EQ(eval(repeat(L"(", 127) + L"1", value), EV_OK);
    EXPECT_EQ(value, 1.0);
    // More ")" missing than the buffer has room for.
    EXPECT_EQ(eval(repeat(L"(", 200) + L"1", value), EV_PAREN);
}

TEST(Evaluator, DeepNestingIsRefusedNotOverflowingTheStack) {
    double value = 0.0;
    const int deep = 100000;
    EXPECT_EQ(eval(repeat(L"(", deep) + L"1" + repeat(L")", deep), value, false), EV_SYNTAX);
    EXPECT_EQ(eval(repeat(L"abs(", deep) + L"1" + repeat(L")", deep), value, false), EV_SYNTAX);
    ASSERT_EQ(eval(repeat(L"(", 200) + L"1" + repeat(L")", 200), value, false), EV_OK);
    EXPECT_EQ(value, 1.0);
}

TEST(Evaluator, AnglesAreDegreesForTheTrigonometricFunctionsOnly) {
    const struct {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"cos(180)", -1.0},
        {L"tan(45)", 1.0},
        {L"asin(1)", 90.0},
        {L"acos(0)", 90.0},
        {L"acos(-1)", 180.0},
        {L"sqrt(16)", 4.0},
        {L"log10(1000)", 3.0},
        {L"log(exp(2))", 2.0},
        {L"abs(-3)", 3.0},
        {L"exp(0)", 1.0},
        {L"sin(pi)", 0.05480366514878953}, // pi degrees
    };
    for (const auto& c : cases) {
        double value = 0.0;
        ASSERT_EQ(eval(c.text, value), EV_OK);
        EXPECT_NEAR(value, c.value, 1e-12) << ascii(c.text);
    }
}

TEST(EvaluatorChecked, FloatingPointExceptionsBecomeCodes) {
    double value = 0.0;
    for (const wchar_t* text : {L"log(0)", L"sqrt(-1)"}) {
        const int code = evalChecked(text, &value);
        EXPECT_GE(code, EV_FP_DIVIDE);
        EXPECT_LE(code, EV_NOT_FINITE);
    }
    EXPECT_EQ(evalChecked(L"1e308*10", &value), EV_FP_OVERFLOW);
    EXPECT_EQ(evalChecked(L"1e-300*1e-300", &value), EV_FP_UNDERFLOW);
    // The first exception decides, not the worst.
    EXPECT_EQ(evalChecked(L"1e308*10+sqrt(-1)", &value), EV_FP_OVERFLOW);
    EXPECT_EQ(value, 0.0);
}

// Both builds answer alike: a denormal that takes part in an operation is refused before it, one
// that is only typed, signed or the result is a value.
TEST(EvaluatorChecked, DenormalOperandsOfOperationsAreRefused) {
    const struct {
        const wchar_t* text;
        int code;
    } cases[] = {
        {L"1e-310", EV_OK},
        {L"-1e-310", EV_OK},
        {L"(1e-310)", EV_OK},
        {L"1e-310*2", EV_FP_DENORMAL},
        {L"2-1e-310", EV_FP_DENORMAL},
        {L"1/1e-310", EV_FP_DENORMAL},
        {L"2^1e-310", EV_FP_DENORMAL},
        {L"1e-310<1", EV_FP_DENORMAL},
        {L"sqrt(1e-310)", EV_FP_DENORMAL},
    };
    for (const auto& c : cases) {
        double value = 0.0;
        EXPECT_EQ(evalChecked(c.text, &value), c.code) << ascii(c.text);
        if (c.code == EV_OK) {
            EXPECT_EQ(std::fabs(value), 1e-310) << ascii(c.text);
        }
    }
}

#if defined(__i386__) || defined(__x86_64__)
// The 32-bit calling convention returns every double on the x87 stack, and loading a denormal
// there raises the unit's denormal flag although no operation took the value: that must not count.
TEST(EvaluatorChecked, ADenormalCarriedOnTheX87StackIsNoOperand) {
    FpSaved saved;
    fpStart(saved);
    volatile double tiny = 1e-310;
    double carried = 0.0;
    __asm__ volatile("fldl %1\n\tfstpl %0" : "=m"(carried) : "m"(tiny));
    EXPECT_EQ(fpRaised(carried), 0);
    fpFinish(saved);
}
#endif

TEST(EvaluatorChecked, NearZeroDivisorsStayResultCodes) {
    double value = 0.0;
    EXPECT_EQ(evalChecked(L"1/0", &value), EV_DIV_ZERO);
    EXPECT_EQ(evalChecked(L"0%0", &value), EV_DIV_ZERO);
    EXPECT_EQ(evalChecked(L"(1+2", &value), EV_PAREN); // never closes parentheses
    ASSERT_EQ(evalChecked(L"2*pi", &value), EV_OK);
    EXPECT_EQ(value, 6.283185307179586);
}

TEST(EvaluatorChecked, ResultMustBeFinite) {
    double value = 0.0;
    EXPECT_EQ(evalExpression(L"1e999", &value, true), EV_OK);
    EXPECT_TRUE(std::isinf(value));
    EXPECT_EQ(evalChecked(L"1e999", &value), EV_NOT_FINITE);
    ASSERT_EQ(evalChecked(L"1e-999", &value), EV_OK);
    EXPECT_EQ(value, 0.0);
}

TEST(EvaluatorChecked, CallersFloatingPointStateIsKept) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT);
    const int rounding = std::fegetround();
    double value = 0.0;
    EXPECT_EQ(evalChecked(L"1e308*10", &value), EV_FP_OVERFLOW);
    EXPECT_EQ(evalChecked(L"sqrt(2)", &value), EV_OK);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
    EXPECT_EQ(std::fegetround(), rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(EvaluatorConstants, NamesAndNumbers) {
    const double* pi = constantByName(L"pi");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(*pi, 3.141592653589793);
    EXPECT_EQ(constantByName(L"Pi"), nullptr);

    for (const wchar_t* text :
         {L"3.141592653589793", L" \t3,141592653589793", L"3.1415926535897931*2"}) {
        const wchar_t* name = constantNameOf(text);
        ASSERT_NE(name, nullptr) << ascii(text);
        EXPECT_STREQ(name, L"pi");
    }
    for (const wchar_t* text :
         {L"3.1415926535897936", L"3.14159265358979", L"-3.141592653589793", L"pi", L""})
        EXPECT_EQ(constantNameOf(text), nullptr) << ascii(text);
}
