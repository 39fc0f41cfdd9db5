// The value types of bound fields without a window: shown texts, evaluated numbers stored with
// ranges, limits and the undefined marker, ratio texts, and the character codes of Alt+X and
// Alt+D. The evaluator reads typed text; everything else about a field's value is decided here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr uint8_t kValueShort = 2, kValueLong = 3, kValueLong2 = 4, kValueDouble = 5,
                         kValueScaled = 6, kValueRatio = 7, kValueAngle = 8, kValueHundredths = 9,
                         kValueFixed3 = 10;

// BindField's words: the format is the value type with its parameter (a text field's length) in
// the high half, the range the lower limit with the upper one in the high half.
[[nodiscard]] constexpr uint32_t fieldFormat(uint8_t type, uint16_t param = 0) noexcept {
    return type | static_cast<uint32_t>(param) << 16;
}
[[nodiscard]] constexpr uint32_t fieldRange(int16_t min, int16_t max) noexcept {
    return static_cast<uint16_t>(min) | static_cast<uint32_t>(static_cast<uint16_t>(max)) << 16;
}

// What the integer types store for "no value"; shown as "###" like the floating one.
inline constexpr int32_t kUndefinedInteger = 32232;
inline constexpr size_t kValueTextCapacity = 1024;

[[nodiscard]] constexpr bool isIntegerType(uint8_t type) noexcept {
    return type == kValueShort || type == kValueLong || type == kValueLong2;
}

// The shown text of a numeric variable (types 2 to 10) into out (kValueTextCapacity
// characters). False for a type without a shown form (text fields are shown as they are).
bool formatNumber(uint8_t type, const void* storage, wchar_t* out) noexcept;

// What became of a number read for a field.
enum class ReadOutcome {
    kStored,     // the variable holds the value
    kCorrected,  // the variable holds a value pulled into the range: shown again, no event
    kRefused,    // the variable is unchanged: shown again, no event
    kUnreadable, // the text gives no finite number: unchanged, shown again, the field is refused
};

struct NumberLimits {
    int16_t min;
    int16_t max;
    bool allowUndefined;
};

// Stores the evaluated number v into a variable of type 2-6, 8, 9 or 10.
ReadOutcome storeNumber(uint8_t type, double v, NumberLimits limits, void* storage) noexcept;

// The typed text of a numeric field (types 2 to 10) into its variable: evaluated and stored by
// storeNumber's rules. Ratio fields (type 7) keep their form in the sign bit: a text "a:b" is
// stored as a/b in ratio form (sign bit set), any other text evaluated in number form. A text the
// evaluator refuses (a division by zero, a syntax error, more than it reads) or whose value is not
// finite is Unreadable: what the evaluator got that far is no value the user meant.
ReadOutcome readNumberText(uint8_t type, std::wstring_view text, NumberLimits limits,
                           void* storage) noexcept;

// A range is in force when min < max as unsigned 16-bit numbers.
[[nodiscard]] constexpr bool hasRange(int16_t min, int16_t max) noexcept {
    return static_cast<uint16_t>(min) < static_cast<uint16_t>(max);
}

// Alt+X (base 16, up to 4 digits) and Alt+D (base 10, up to 5 digits): with an empty selection
// the digits before the caret are taken. The character replaces [start, end) when convertible;
// code 0 means the selection is replaced by nothing.
struct CodeEntry {
    size_t start;
    size_t end;
    char16_t code;
    bool convertible;
};
[[nodiscard]] CodeEntry findCodeEntry(std::wstring_view text, size_t selStart, size_t selEnd,
                                      int base) noexcept;
