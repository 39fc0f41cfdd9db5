// Size-pair parsing for the display measurement.
#include "size_pair.h"

#include <climits>

namespace {

// Empty digits read as 0, which the caller refuses like an explicit 0.
bool readNumber(std::wstring_view digits, int& value) noexcept {
    long long n = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return false;
        n = n * 10 + (c - L'0');
        if (n > INT_MAX) return false;
    }
    value = static_cast<int>(n);
    return true;
}

} // namespace

bool parseSizePair(std::wstring_view text, SizePair& out) noexcept {
    const std::size_t cross = text.find_first_of(L"xX");
    if (cross == std::wstring_view::npos) return false;
    SizePair pair{};
    if (!readNumber(text.substr(0, cross), pair.width)) return false;
    // A second cross is not a digit, so the reader refuses it.
    if (!readNumber(text.substr(cross + 1), pair.height)) return false;
    if (pair.width <= 0 || pair.height <= 0) return false;
    out = pair;
    return true;
}
