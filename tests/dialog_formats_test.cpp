// Value types of bound fields without a window: shown forms, numbers stored with ranges, limits
// and the undefined marker, ratio texts and character-code entry.
#include "eval.h"
#include "field_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::wstring shown(uint8_t type, const void* storage) {
    wchar_t text[kValueTextCapacity];
    return formatNumber(type, storage, text) ? std::wstring(text) : L"<none>";
}

TEST(FieldFormats, NumbersAreShownByType) {
    // A hundredths field holds the value times 100 in 16 bits: -150 is shown as -1.50, and -5 as
    // -0.05, where the sign has to survive a whole part of 0. The integer 32232 marks an undefined
    // value and is shown as ### instead of 322.32.
    const int16_t shorts[] = {-150, -5, 1234, 32232};
    EXPECT_EQ(shown(kValueHundredths, &shorts[0]), L"-1.50");
    EXPECT_EQ(shown(kValueHundredths, &shorts[1]), L"-0.05");
    EXPECT_EQ(shown(kValueHundredths, &shorts[2]), L"12.34");
    EXPECT_EQ(shown(kValueHundredths, &shorts[3]), L"###");
    EXPECT_EQ(shown(kValueShort, &shorts[3]), L"###");
    // The same marker value counts as undefined in 32-bit fields too, although there it lies well
    // inside the range.
    const int32_t longs[] = {-7, 32232};
    EXPECT_EQ(shown(kValueLong, &longs[0]), L"-7");
    EXPECT_EQ(shown(kValueLong2, &longs[1]), L"###");
    // A plain double keeps six significant digits, so 1234567 becomes 1.23457e+06. An angle is
    // stored in radians and shown in degrees: pi gives 180.
    const double doubles[] = {0.1, 1234567.0, 3.141592653589793, 2.0, undefinedValue};
    EXPECT_EQ(shown(kValueDouble, &doubles[0]), L"0.1");
    EXPECT_EQ(shown(kValueDouble, &doubles[1]), L"1.23457e+06");
    EXPECT_EQ(shown(kValueAngle, &doubles[2]), L"180");
    EXPECT_EQ(shown(kValueFixed3, &doubles[3]), L"2.000");
    EXPECT_EQ(shown(kValueScaled, &doubles[4]), L"###");
    // Types 0 and 11 have no number format, so the text buffer must not be read after them.
    EXPECT_EQ(shown(0, &doubles[0]), L"<none>");
    EXPECT_EQ(shown(11, &doubles[0]), L"<none>");
}

TEST(FieldFormats, IntegersFollowRangeLimitsAndTheUndefinedRule) {
    struct Case {
        const char* name;
        uint8_t type;
        double v;
        NumberLimits limits;
        ReadOutcome outcome;
        int32_t stored;
    };
    // The limits are minimum, maximum and whether undefined is allowed. With {1, 10} a 12 is
    // pulled back to 10 and reported as corrected; a negative minimum switches the range off, so 7
    // passes {-5, 5}. Limits of {0, 0} do not clamp either. A value that the storage cannot hold
    // is refused, not clamped: 400 in hundredths would be 40000, above 32767.
    const Case cases[] = {
        {"above the range", kValueShort, 12, {1, 10, false}, ReadOutcome::kCorrected, 10},
        {"half to even down", kValueShort, 2.5, {1, 10, false}, ReadOutcome::kStored, 2},
        {"half to even up", kValueShort, 3.5, {1, 10, false}, ReadOutcome::kStored, 4},
        {"negative min: no range", kValueShort, 7, {-5, 5, false}, ReadOutcome::kStored, 7},
        {"beyond 16 bits", kValueShort, 40000, {-5, 5, false}, ReadOutcome::kRefused, -1},
        {"undefined refused", kValueLong, undefinedValue, {0, 0, false}, ReadOutcome::kRefused, -1},
        {"undefined allowed",
         kValueLong,
         undefinedValue,
         {0, 0, true},
         ReadOutcome::kStored,
         kUndefinedInteger},
        {"32-bit limit", kValueLong2, 3e9, {0, 0, false}, ReadOutcome::kRefused, -1},
        {"hundredths", kValueHundredths, 12.34, {0, 0, false}, ReadOutcome::kStored, 1234},
        {"hundredths too large", kValueHundredths, 400, {0, 0, false}, ReadOutcome::kRefused, -1},
        // Its own limits: a product kept wider than a double lies just beyond them.
        {"hundredths upper limit",
         kValueHundredths,
         327.67,
         {0, 0, false},
         ReadOutcome::kStored,
         32767},
        {"hundredths lower limit",
         kValueHundredths,
         -327.68,
         {0, 0, false},
         ReadOutcome::kStored,
         -32768},
        {"hundredths undefined",
         kValueHundredths,
         undefinedValue,
         {0, 0, false},
         ReadOutcome::kRefused,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables start at -1, the value the refused rows expect, so those rows also prove
        // that a refusal leaves the storage untouched.
        int32_t wide = -1;
        int16_t narrow = -1;
        const bool isShort = c.type == kValueShort || c.type == kValueHundredths;
        // Pointers to 16-bit and 32-bit integers have no common type, so one branch is cast to
        // void* to make the conditional compile.
        EXPECT_EQ(storeNumber(c.type, c.v, c.limits, isShort ? static_cast<void*>(&narrow) : &wide),
                  c.outcome);
        EXPECT_EQ(isShort ? narrow : wide, c.stored);
    }
}

TEST(FieldFormats, FloatingFieldsScaleAnglesAndKeepTheUndefinedValue) {
    double value = 0;
    EXPECT_EQ(storeNumber(kValueAngle, 180, {0, 0, false}, &value), ReadOutcome::kStored);
    EXPECT_DOUBLE_EQ(value, 3.141592653589793);
    EXPECT_EQ(storeNumber(kValueDouble, undefinedValue, {0, 0, false}, &value),
              ReadOutcome::kRefused);
    // With undefined allowed the marker replaces the angle left from the first store, and the last
    // check reads it back as ###.
    EXPECT_EQ(storeNumber(kValueDouble, undefinedValue, {0, 0, true}, &value),
              ReadOutcome::kStored);
    EXPECT_EQ(shown(kValueDouble, &value), L"###");
}

TEST(FieldFormats, RatioTextsKeepTheirForm) {
    struct Case {
        const wchar_t* typed;
        double magnitude;
        bool ratio;
        const wchar_t* shownAgain;
    };
    // A comma works as a decimal sign, so "1:2,5" is 1 / 2.5 = 0.4 and is shown with a point. A
    // zero has no usable ratio and becomes 1: "0" gives 1 and "3:0" gives 1:1.
    const Case cases[] = {
        {L"1:50", 0.02, true, L"1:50"},     {L"0", 1.0, false, L"1"},
        {L"1:2,5", 0.4, true, L"1:2.5"},    {L"2:1", 2.0, true, L"2:1"},
        {L"-0.5", 0.5, false, L"0.500000"}, {L"3:0", 1.0, true, L"1:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        double value = 0;
        EXPECT_EQ(readNumberText(kValueRatio, c.typed, {0, 0, false}, &value),
                  ReadOutcome::kStored);
        // The sign of the stored value carries the form, not the quantity: "1:50" is stored as
        // -0.02, while a typed -0.5 loses its sign and is stored as 0.5. Magnitude and sign are
        // therefore checked apart.
        EXPECT_DOUBLE_EQ(std::fabs(value), c.magnitude);
        EXPECT_EQ(std::signbit(value), c.ratio);
        EXPECT_EQ(shown(kValueRatio, &value), c.shownAgain);
    }
}

// What the evaluator refuses, and what gives no finite number, leaves the variable as it was.
TEST(FieldFormats, TextsThatGiveNoFiniteNumberAreUnreadable) {
    struct Case {
        const wchar_t* typed;
        uint8_t type;
        NumberLimits limits;
    };
    // Has to outlive the table, which keeps only its c_str() pointer. As a number it would be
    // about 1.1e299, still finite, yet the expected outcome is unreadable and not refused.
    const std::wstring tooLong(300, L'1');
    // Unreadable takes precedence over the limits: -1e999 is not clamped to the minimum 1, and
    // sqrt(-1) does not become the undefined marker even where that marker is allowed.
    const Case cases[] = {
        {L"1/0", kValueLong, {0, 0, false}},           {L"5%0", kValueLong, {0, 0, false}},
        {L"12x", kValueShort, {1, 100, false}},        {L"--5", kValueLong, {0, 0, false}},
        {L"sqrt(-1)", kValueDouble, {0, 0, false}},    {L"1e999", kValueDouble, {0, 0, false}},
        {L"-1e999", kValueShort, {1, 10, false}},      {L"1e999", kValueAngle, {0, 0, false}},
        {L"1e999", kValueRatio, {0, 0, false}},        {L"1e999:1", kValueRatio, {0, 0, false}},
        {L"sqrt(-1)", kValueHundredths, {0, 0, true}}, {tooLong.c_str(), kValueLong, {0, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        // Storage for three widths, of which one is passed per row. Checking them all for 7
        // afterwards shows that nothing was written.
        int16_t narrow = 7;
        int32_t wide = 7;
        double real = 7;
        void* storage = c.type == kValueShort || c.type == kValueHundredths
                            ? static_cast<void*>(&narrow)
                        : c.type == kValueLong ? static_cast<void*>(&wide)
                                               : static_cast<void*>(&real);
        EXPECT_EQ(readNumberText(c.type, c.typed, c.limits, storage), ReadOutcome::kUnreadable);
        EXPECT_EQ(narrow, 7);
        EXPECT_EQ(wide, 7);
        EXPECT_EQ(real, 7);
    }
    // Texts the evaluator reads are stored as before.
    double real = 7;
    EXPECT_EQ(readNumberText(kValueDouble, L"2*(3+1", {0, 0, false}, &real), ReadOutcome::kStored);
    EXPECT_EQ(real, 8);
    // An empty text counts as 0 and is stored; the variable still holds 8 from the unclosed
    // bracket expression, so the 0 proves the write.
    EXPECT_EQ(readNumberText(kValueDouble, L"", {0, 0, false}, &real), ReadOutcome::kStored);
    EXPECT_EQ(real, 0);
}

TEST(FieldFormats, CharacterCodesTakeTheDigitsBeforeTheCaret) {
    struct Case {
        const wchar_t* text;
        size_t selStart, selEnd;
        int base;
        bool convertible;
        size_t start;
        char16_t code;
    };
    // The search runs back from the caret over digits of the base, four at most in base 16:
    // "12345" starts at 1 and gives 0x2345, while "ab00e4" starts at 2 and gives 0xE4. Without a
    // digit the start stays at the caret. A selection is taken as a whole, so "0041" converts and
    // the 18 selected characters of the longer text do not.
    const Case cases[] = {
        {L"ab00e4", 6, 6, 16, true, 2, 0xE4},
        {L"x65", 3, 3, 10, true, 1, u'A'},
        {L"12345", 5, 5, 16, true, 1, 0x2345},
        {L"xyz", 3, 3, 16, false, 3, 0},
        {L"0041 and more text", 0, 18, 16, false, 0, 0},
        {L"0041", 0, 4, 16, true, 0, u'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        const CodeEntry entry = findCodeEntry(c.text, c.selStart, c.selEnd, c.base);
        EXPECT_EQ(entry.convertible, c.convertible);
        EXPECT_EQ(entry.start, c.start);
        // The code is compared just for convertible rows; the 0 in the others is a filler.
        if (c.convertible) {
            EXPECT_EQ(entry.code, c.code);
        }
    }
}

} // namespace
