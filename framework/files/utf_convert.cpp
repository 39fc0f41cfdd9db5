// The six UTF conversions: one code-point reader per source form and one writer per target form,
// combined by a single loop so that every pair applies the same result rules.
#include "utf_convert.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// Reads one code point; returns kConversionOk and advances `p` on success, or a result code.
int readUtf8(const std::uint8_t*& p, const std::uint8_t* end, char32_t& out, bool lenient) {
    const std::uint8_t lead = *p;
    int extra;
    if (lead < 0x80) {
        out = lead;
        ++p;
        return kConversionOk;
    }
    if (lead >= 0xC0 && lead <= 0xDF)
        extra = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        extra = 2;
    else if (lead >= 0xF0 && lead <= 0xF7)
        extra = 3;
    else
        return kConversionIllegal;
    const auto available = end - p - 1;
    const int present = available < extra ? static_cast<int>(available) : extra;
    char32_t cp = lead & (0x7F >> (extra + 1));
    for (int i = 1; i <= present; ++i) {
        if ((p[i] & 0xC0) != 0x80) return kConversionIllegal;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (present < extra) return kConversionSourceExhausted;
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra]) return kConversionIllegal;
    if (cp > 0x10FFFF || isSurrogate(cp)) {
        if (!lenient) return kConversionIllegal;
        cp = kReplacement;
    }
    out = cp;
    p += extra + 1;
    return kConversionOk;
}

int readUtf16(const char16_t*& p, const char16_t* end, char32_t& out, bool lenient) {
    const char32_t unit = *p;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (end - p < 2) return kConversionSourceExhausted;
        const char32_t low = p[1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            out = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            p += 2;
            return kConversionOk;
        }
        if (!lenient) return kConversionIllegal;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF && !lenient) {
        return kConversionIllegal;
    }
    out = unit; // a BMP character, or an unpaired surrogate passed through
    ++p;
    return kConversionOk;
}

int readUtf32(const char32_t*& p, const char32_t*, char32_t& out, bool lenient) {
    char32_t cp = *p;
    if (cp > 0x10FFFF || isSurrogate(cp)) {
        if (!lenient) return kConversionIllegal;
        cp = kReplacement;
    }
    out = cp;
    ++p;
    return kConversionOk;
}

// Writers: false when the target cannot take the whole character. Surrogate values reach them only
// when passed through from UTF-16 source.
bool writeUtf8(std::uint8_t*& q, std::uint8_t* end, char32_t cp) {
    // The length is settled before the first byte is written, so a refused character leaves the
    // target untouched. A surrogate passed through takes three bytes: 0xD800 becomes ED A0 80.
    const int n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (end - q < n) return false;
    switch (n) {
    case 1:
        q[0] = static_cast<std::uint8_t>(cp);
        break;
    case 2:
        q[0] = static_cast<std::uint8_t>(0xC0 | (cp >> 6));
        q[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
        break;
    case 3:
        q[0] = static_cast<std::uint8_t>(0xE0 | (cp >> 12));
        q[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        q[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
        break;
    default:
        // Six bits go into each following byte: U+1F600 becomes F0 9F 98 80.
        q[0] = static_cast<std::uint8_t>(0xF0 | (cp >> 18));
        q[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F));
        q[2] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        q[3] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
        break;
    }
    q += n;
    return true;
}

bool writeUtf16(char16_t*& q, char16_t* end, char32_t cp) {
    if (cp < 0x10000) {
        if (end - q < 1) return false;
        *q++ = static_cast<char16_t>(cp);
        return true;
    }
    if (end - q < 2) return false;
    // Leaves at most 20 bits, ten for each half. This relies on the readers letting nothing above
    // 0x10FFFF through.
    cp -= 0x10000;
    q[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    q[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    q += 2;
    return true;
}

bool writeUtf32(char32_t*& q, char32_t* end, char32_t cp) {
    if (end - q < 1) return false;
    *q++ = cp;
    return true;
}

template <typename S, typename T, typename Reader, typename Writer>
int convert(const S** src, const S* srcEnd, T** dst, T* dstEnd, bool lenient, Reader read,
            Writer write) {
    const S* p = *src;
    T* q = *dst;
    int result = kConversionOk;
    while (p < srcEnd) {
        const S* start = p;
        char32_t cp = 0;
        result = read(p, srcEnd, cp, lenient);
        if (result != kConversionOk) break;
        if (!write(q, dstEnd, cp)) {
            p = start;
            result = kConversionTargetFull;
            break;
        }
    }
    *src = p;
    *dst = q;
    return result;
}

} // namespace

int utf8ToUtf16(const std::uint8_t** src, const std::uint8_t* srcEnd, char16_t** dst,
                char16_t* dstEnd, bool lenient) noexcept {
    // The common characters of real texts take short paths: runs of ASCII eight bytes at a time,
    // well-formed two- and three-byte sequences inline; everything else goes through readUtf8.
    const std::uint8_t* p = *src;
    char16_t* q = *dst;
    int result = kConversionOk;
    while (p < srcEnd) {
        if (q == dstEnd) {
            result = kConversionTargetFull;
            break;
        }
        const std::uint8_t c = *p;
        if (c < 0x80) {
            while (srcEnd - p >= 8 && dstEnd - q >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ull) break;
                for (int i = 0; i < 8; ++i) q[i] = p[i];
                p += 8;
                q += 8;
            }
            while (p < srcEnd && q < dstEnd && *p < 0x80) *q++ = *p++;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF && srcEnd - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *q++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        if (c >= 0xE0 && c <= 0xEF && srcEnd - p >= 3 && (p[1] & 0xC0) == 0x80 &&
            (p[2] & 0xC0) == 0x80) {
            const char32_t cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (cp >= 0x800 && !isSurrogate(cp)) {
                *q++ = static_cast<char16_t>(cp);
                p += 3;
                continue;
            }
        }
        const std::uint8_t* start = p;
        char32_t cp = 0;
        result = readUtf8(p, srcEnd, cp, lenient);
        if (result == kConversionOk && writeUtf16(q, dstEnd, cp)) continue;
        p = start;
        if (result == kConversionOk) result = kConversionTargetFull;
        break;
    }
    *src = p;
    *dst = q;
    return result;
}

// With lenient set, an unpaired surrogate is passed through as three bytes, not replaced.
int utf16ToUtf8(const char16_t** src, const char16_t* srcEnd, std::uint8_t** dst,
                std::uint8_t* dstEnd, bool lenient) noexcept {
    return convert(src, srcEnd, dst, dstEnd, lenient, readUtf16, writeUtf8);
}

int utf8ToUtf32(const std::uint8_t** src, const std::uint8_t* srcEnd, char32_t** dst,
                char32_t* dstEnd, bool lenient) noexcept {
    return convert(src, srcEnd, dst, dstEnd, lenient, readUtf8, writeUtf32);
}

int utf32ToUtf8(const char32_t** src, const char32_t* srcEnd, std::uint8_t** dst,
                std::uint8_t* dstEnd, bool lenient) noexcept {
    return convert(src, srcEnd, dst, dstEnd, lenient, readUtf32, writeUtf8);
}

int utf16ToUtf32(const char16_t** src, const char16_t* srcEnd, char32_t** dst, char32_t* dstEnd,
                 bool lenient) noexcept {
    return convert(src, srcEnd, dst, dstEnd, lenient, readUtf16, writeUtf32);
}

// Unlike from UTF-16, a lenient conversion from UTF-32 replaces surrogate values, so it writes
// surrogates just as complete pairs.
int utf32ToUtf16(const char32_t** src, const char32_t* srcEnd, char16_t** dst, char16_t* dstEnd,
                 bool lenient) noexcept {
    return convert(src, srcEnd, dst, dstEnd, lenient, readUtf32, writeUtf16);
}
