// Conversions between UTF-8, UTF-16 and UTF-32 over caller-owned ranges, and the one-character
// UTF-8 decoder the text reader uses. Pure code without windows.h: also built natively and fuzzed.
#pragma once

#include <cstdint>

// Conversion results.
inline constexpr int kConversionOk = 0;
inline constexpr int kConversionSourceExhausted = 1; // source ends inside a character
inline constexpr int kConversionTargetFull = 2; // stopped before the character that does not fit
inline constexpr int kConversionIllegal = 3;    // stopped at an illegal sequence

// Each call converts from *src up to srcEnd into *dst up to dstEnd and advances both starts past
// what was converted. Lenient: surrogate code points and values above U+10FFFF become U+FFFD
// instead of stopping, and unpaired surrogates in UTF-16 source are passed through.
[[nodiscard]] int utf8ToUtf16(const std::uint8_t** src, const std::uint8_t* srcEnd, char16_t** dst,
                              char16_t* dstEnd, bool lenient) noexcept;
[[nodiscard]] int utf16ToUtf8(const char16_t** src, const char16_t* srcEnd, std::uint8_t** dst,
                              std::uint8_t* dstEnd, bool lenient) noexcept;
[[nodiscard]] int utf8ToUtf32(const std::uint8_t** src, const std::uint8_t* srcEnd, char32_t** dst,
                              char32_t* dstEnd, bool lenient) noexcept;
[[nodiscard]] int utf32ToUtf8(const char32_t** src, const char32_t* srcEnd, std::uint8_t** dst,
                              std::uint8_t* dstEnd, bool lenient) noexcept;
[[nodiscard]] int utf16ToUtf32(const char16_t** src, const char16_t* srcEnd, char32_t** dst,
                               char32_t* dstEnd, bool lenient) noexcept;
[[nodiscard]] int utf32ToUtf16(const char32_t** src, const char32_t* srcEnd, char16_t** dst,
                               char16_t* dstEnd, bool lenient) noexcept;

// Decodes one character from a byte source with `int next()` (-1 at the end) and
// `void unread(std::uint8_t)` (gives back the byte just read). Returns the code point, 0xFFFD for
// an illegal sequence, or -1 when the source ends (also inside a sequence).
// A byte that cannot start a character is consumed alone. A sequence whose continuation bytes are
// all in 80-BF but which is overlong, a surrogate or above U+10FFFF is consumed whole. A byte that
// is not a continuation byte ends the sequence early and is left for the next character, so a
// truncated sequence never swallows the line feed or letter behind it.
template <typename Source> [[nodiscard]] std::int32_t decodeUtf8(Source& in) noexcept {
    const int lead = in.next();
    if (lead < 0) return -1;
    if (lead < 0x80) return lead;
    int extra;
    std::uint32_t cp;
    if (lead >= 0xC0 && lead <= 0xDF) {
        extra = 1;
        cp = static_cast<std::uint32_t>(lead & 0x1F);
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = static_cast<std::uint32_t>(lead & 0x0F);
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        extra = 3;
        cp = static_cast<std::uint32_t>(lead & 0x07);
    } else {
        return 0xFFFD;
    }
    const int length = extra + 1;
    for (int i = 0; i < extra; ++i) {
        const int c = in.next();
        if (c < 0) return -1;
        if ((c & 0xC0) != 0x80) {
            in.unread(static_cast<std::uint8_t>(c));
            return 0xFFFD;
        }
        cp = (cp << 6) | static_cast<std::uint32_t>(c & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return static_cast<std::int32_t>(cp);
}

// A decoder source over a memory range (tests, fuzzing, conversions of whole buffers).
struct MemoryByteSource {
    const std::uint8_t* pos;
    const std::uint8_t* end;
    int next() noexcept { return pos < end ? *pos++ : -1; }
    void unread(std::uint8_t) noexcept { --pos; }
};
