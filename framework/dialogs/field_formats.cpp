// Shown forms and stored values of numeric fields, ratio texts and character-code entry.
// Numbers are formatted by the narrow printf family (plain ASCII, the C conventions of "%g") and
// widened, so every build shows the same digits.
#include "field_formats.h"

#include "eval.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

namespace {

// The two factors are inverse and belong together: formatNumber uses this one to show an angle,
// and storeNumber uses the other to store it. A stored 1.5707963 is shown as 90.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// The output must have room for kValueTextCapacity characters. Longer text is cut, and the
// terminator is written in any case.
void widen(const char* text, wchar_t* out) noexcept {
    size_t i = 0;
    for (; text[i] != '\0' && i < kValueTextCapacity - 1; ++i) {
        // Through unsigned char, so that a byte above 127 does not turn into a large,
        // sign-extended character.
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    }
    out[i] = L'\0';
}

void showUndefined(wchar_t* out) noexcept {
    widen("###", out);
}

// Trailing "0", then trailing "." of a number text.
void stripZeros(char* text) noexcept {
    // Meant for texts with a decimal point: "2.50" becomes "2.5" and "4.0" becomes "4", but "100"
    // would shrink to "1".
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '0') text[--length] = '\0';
    while (length > 0 && text[length - 1] == '.') text[--length] = '\0';
}

// The sign bit is not part of the value; it tells how the ratio was entered. Clear means a plain
// number, set means the form with a colon.
void formatRatio(double stored, char (&text)[kValueTextCapacity]) noexcept {
    const double magnitude = std::fabs(stored);
    if (!std::signbit(stored)) {
        // Below 1 the fixed form avoids an exponent: 0.00002 gives "0.000020", where "%lg" would
        // give "2e-05".
        std::snprintf(text, sizeof text, magnitude < 1.0 ? "%lf" : "%lg", magnitude);
        return;
    }
    // A stored -0.02 gives 1 / 0.02 and so "1:50", while -2.5 gives "2.5:1". The small margin
    // sends a value such as 0.9995 to the other branch, where it rounds to "1:1".
    if (magnitude < 1.0 - 0.001) {
        std::snprintf(text, sizeof text, "1:%.1f", 1.0 / magnitude);
        stripZeros(text);
    } else {
        std::snprintf(text, sizeof text, "%.1f", magnitude);
        stripZeros(text);
        std::strncat(text, ":1", sizeof text - std::strlen(text) - 1);
    }
}

void formatHundredths(int16_t value, char (&text)[kValueTextCapacity]) noexcept {
    // The sign is printed apart because the whole part can lose it: -50 / 100 is 0, yet the text
    // must be "-0.50". For -1234 the parts are 12 and 34.
    const int whole = value / 100, rest = std::abs(value % 100);
    std::snprintf(text, sizeof text, "%s%d.%02d", value < 0 ? "-" : "", std::abs(whole), rest);
}

// An exact comparison with the marker value, so callers test before they scale or round.
bool isUndefined(double v) noexcept {
    return v == undefinedValue;
}

// The value rounded halves to even, when the value itself lies inside [low, high].
bool roundedWithin(double v, double low, double high, double* rounded) noexcept {
    // The unrounded value is tested: 32767.4 is refused for a short although it would round to
    // 32767. On refusal the output is left alone.
    if (!(v >= low && v <= high)) return false; // also refuses NaN
    *rounded = std::nearbyint(v);
    return true;
}

// The type decides how many bytes are written, so it must match the variable behind storage, and
// the value must already fit that width.
void storeInteger(uint8_t type, int32_t value, void* storage) noexcept {
    if (type == kValueShort || type == kValueHundredths) {
        *static_cast<int16_t*>(storage) = static_cast<int16_t>(value);
    } else {
        *static_cast<int32_t*>(storage) = value;
    }
}

ReadOutcome storeIntegerField(uint8_t type, double v, NumberLimits limits, void* storage) noexcept {
    if (isUndefined(v)) {
        if (!limits.allowUndefined) return ReadOutcome::kRefused;
        storeInteger(type, kUndefinedInteger, storage);
        return ReadOutcome::kStored;
    }
    // With a range the value is rounded first and then clamped. For 1 to 10, 10.4 becomes 10 and
    // counts as stored, while 12.3 becomes 12, is stored as 10 and reported as corrected.
    if (hasRange(limits.min, limits.max)) {
        double r = std::nearbyint(v);
        // NaN fails every comparison, so it would slip past the clamping, and converting it to an
        // integer is undefined.
        if (std::isnan(r)) return ReadOutcome::kRefused;
        const bool inside = r >= limits.min && r <= limits.max;
        if (r < limits.min) r = limits.min;
        if (r > limits.max) r = limits.max;
        storeInteger(type, static_cast<int32_t>(r), storage);
        return inside ? ReadOutcome::kStored : ReadOutcome::kCorrected;
    }
    // Without a range nothing is clamped: a value the type cannot hold is refused and the storage
    // keeps its old content.
    const double high = type == kValueShort ? 32767.0 : 2147483647.0;
    const double low = type == kValueShort ? -32768.0 : -2147483648.0;
    double r = 0;
    if (!roundedWithin(v, low, high, &r)) return ReadOutcome::kRefused;
    storeInteger(type, static_cast<int32_t>(r), storage);
    return ReadOutcome::kStored;
}

// "a:b" with a and b read by wcstod rules (a decimal comma allowed in b); 0 for b = 0.
ReadOutcome readRatioText(std::wstring_view text, double* storage) noexcept {
    const size_t colon = text.find(L':');
    // Bounded copies, so that wcstod sees terminated text.
    wchar_t left[kValueTextCapacity] = L"", right[kValueTextCapacity] = L"";
    // The caller has made sure there is a colon. Each part is cut to leave room for the
    // terminator.
    const std::wstring_view leftPart = text.substr(0, colon).substr(0, kValueTextCapacity - 1);
    const std::wstring_view rightPart = text.substr(colon + 1).substr(0, kValueTextCapacity - 1);
    leftPart.copy(left, leftPart.size());
    rightPart.copy(right, rightPart.size());
    // Just the first comma is changed, and just on the right side; on the left wcstod stops at a
    // comma.
    if (wchar_t* comma = std::wcschr(right, L','); comma != nullptr) *comma = L'.';
    const double a = std::fabs(std::wcstod(left, nullptr));
    const double b = std::fabs(std::wcstod(right, nullptr));
    // "1:50" gives 0.02. A zero or unreadable right side gives 0 instead of a division by zero,
    // and the check for tiny values below then makes it 1.
    double magnitude = b == 0.0 ? 0.0 : a / b;
    if (!std::isfinite(magnitude)) return ReadOutcome::kUnreadable;
    if (magnitude < 0.00002) magnitude = 1.0;
    *storage = -magnitude; // the sign bit marks the ratio form
    return ReadOutcome::kStored;
}

void storeRatioNumber(double v, double* storage) noexcept {
    double magnitude = std::fabs(v);
    // Written as a negated comparison so that NaN also becomes 1. The result is positive, which
    // marks the plain number form for formatRatio.
    if (!(magnitude >= 0.00002)) magnitude = 1.0;
    *storage = magnitude;
}

bool isDigitOf(wchar_t c, int base) noexcept {
    if (c >= L'0' && c <= L'9') return true;
    return base == 16 && ((c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'));
}

} // namespace

// Returns false with an empty text for a type that is not numeric. The output needs
// kValueTextCapacity characters, and storage must point to a variable of the type's width.
bool formatNumber(uint8_t type, const void* storage, wchar_t* out) noexcept {
    char text[kValueTextCapacity] = "";
    out[0] = L'\0';
    switch (type) {
    case kValueShort: {
        const int16_t value = *static_cast<const int16_t*>(storage);
        if (value == kUndefinedInteger) return showUndefined(out), true;
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
        break;
    }
    case kValueLong:
    case kValueLong2: {
        const int32_t value = *static_cast<const int32_t*>(storage);
        if (value == kUndefinedInteger) return showUndefined(out), true;
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
        break;
    }
    case kValueDouble:
    case kValueScaled:
    case kValueAngle:
    case kValueFixed3: {
        const double value = *static_cast<const double*>(storage);
        if (isUndefined(value)) return showUndefined(out), true;
        // Angles are stored in radians and shown in degrees.
        const double shown = type == kValueAngle ? value * kDegreesPerRadian : value;
        // "%lg" keeps six significant digits, so 1234567 is shown as 1.23457e+06 and the text can
        // be less exact than the stored value.
        std::snprintf(text, sizeof text, type == kValueFixed3 ? "%.3f" : "%lg", shown);
        break;
    }
    case kValueRatio:
        formatRatio(*static_cast<const double*>(storage), text);
        break;
    case kValueHundredths: {
        const int16_t value = *static_cast<const int16_t*>(storage);
        if (value == kUndefinedInteger) return showUndefined(out), true;
        formatHundredths(value, text);
        break;
    }
    default:
        return false;
    }
    widen(text, out);
    return true;
}

ReadOutcome storeNumber(uint8_t type, double v, NumberLimits limits, void* storage) noexcept {
    switch (type) {
    case kValueShort:
    case kValueLong:
    case kValueLong2:
        return storeIntegerField(type, v, limits, storage);
    case kValueHundredths: {
        // Tested before the multiplication by 100, after which the marker would no longer compare
        // equal.
        if (isUndefined(v)) {
            if (!limits.allowUndefined) return ReadOutcome::kRefused;
            storeInteger(type, kUndefinedInteger, storage);
            return ReadOutcome::kStored;
        }
        double r = 0;
        // The limit applies to the scaled value: 1.5 is stored as 150, 327.67 is the largest that
        // fits, and 400 is refused.
        if (!roundedWithin(v * 100.0, -32768.0, 32767.0, &r)) return ReadOutcome::kRefused;
        storeInteger(type, static_cast<int32_t>(r), storage);
        return ReadOutcome::kStored;
    }
    // Of the limits these types use just allowUndefined; min and max have no effect on them.
    case kValueDouble:
    case kValueScaled:
    case kValueAngle:
    case kValueFixed3:
        if (isUndefined(v)) {
            if (!limits.allowUndefined) return ReadOutcome::kRefused;
            *static_cast<double*>(storage) = undefinedValue;
            return ReadOutcome::kStored;
        }
        *static_cast<double*>(storage) = type == kValueAngle ? v * kRadiansPerDegree : v;
        return ReadOutcome::kStored;
    // Ratios end here too, since readNumberText stores them itself before it would call this.
    default:
        return ReadOutcome::kRefused;
    }
}

ReadOutcome readNumberText(uint8_t type, std::wstring_view text, NumberLimits limits,
                           void* storage) noexcept {
    // The colon form is split off before the evaluator sees the text, because it is a notation of
    // its own and its result carries the sign bit.
    if (type == kValueRatio && text.find(L':') != std::wstring_view::npos) {
        return readRatioText(text, static_cast<double*>(storage));
    }
    double v = 0.0;
    // The field accepts an expression, not just a number. An evaluation error or an infinite or
    // NaN result leaves the storage untouched.
    if (evalExpression(text, &v, true) != EV_OK || !std::isfinite(v)) {
        return ReadOutcome::kUnreadable;
    }
    if (type == kValueRatio) {
        storeRatioNumber(v, static_cast<double*>(storage));
        return ReadOutcome::kStored;
    }
    return storeNumber(type, v, limits, storage);
}

CodeEntry findCodeEntry(std::wstring_view text, size_t selStart, size_t selEnd, int base) noexcept {
    // The selection may come in backwards or reach past the text. After these three steps start <=
    // end <= size holds, which the substr below relies on.
    if (selStart > selEnd) std::swap(selStart, selEnd);
    if (selEnd > text.size()) selEnd = text.size();
    if (selStart > selEnd) selStart = selEnd;
    CodeEntry entry{selStart, selEnd, 0, false};
    // Without a selection the digits before the caret are taken, up to 4 in hex or 5 in decimal,
    // enough for a 16-bit code. In "x20AC" with the caret at the end and base 16 the start moves
    // back to 1, and the code is 0x20AC.
    if (selStart == selEnd) {
        const size_t maxDigits = base == 16 ? 4 : 5;
        while (entry.start > 0 && selEnd - entry.start < maxDigits &&
               isDigitOf(text[entry.start - 1], base)) {
            --entry.start;
        }
    }
    const size_t length = entry.end - entry.start;
    // At most 15 characters, so that the zeroed buffer of 16 keeps its terminator for wcstol.
    // Otherwise the entry goes back marked as not convertible.
    if (length == 0 || length > 15) return entry;
    wchar_t digits[16] = L"";
    text.substr(entry.start, length).copy(digits, length);
    // Five decimal digits can exceed 16 bits, and the upper bits are dropped: 65601 gives 65.
    entry.code = static_cast<char16_t>(std::wcstol(digits, nullptr, base) & 0xFFFF);
    entry.convertible = true;
    return entry;
}
