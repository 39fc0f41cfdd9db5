// The "width x height" texts of the screen-size records in the registry ("1920x1080" with the
// data "527x296"). Pure code without windows.h, so it is unit tested directly and builds natively.
#pragma once

#include <string_view>

struct SizePair {
    int width;
    int height;
};

// Decimal digits, exactly one "x" or "X", decimal digits; both numbers above 0. A number too large
// for an int makes the text no record either, so callers may subtract and add them freely.
[[nodiscard]] bool parseSizePair(std::wstring_view text, SizePair& out) noexcept;
