// Decoding a run of text bytes already in memory into UTF-16 units, with the text reader's rules:
// carriage returns are dropped (and U+FEFF in UTF-16 text), UTF-8 is decoded exactly as
// decodeUtf8 decodes it one character at a time. Pure code without windows.h: also built natively
// and fuzzed against the one-character decoder.
#pragma once

#include <cstdint>
#include <cstring>

enum class TextRunForm { kUtf8, kUtf16Little, kUtf16Big };

struct TextRun {
    int bytesUsed = 0;
    int unitsMade = 0;
    bool lineEnded = false; // the last unit made is a line feed and decoding stopped after it
};

// Decodes whole characters from [src, srcEnd) into [dst, dstEnd). Stops after storing a line
// feed when stopAtLineFeed, before a character whose units do not all fit, and before a character
// that the source ends inside (its bytes are left unused, so a reader that can fetch more bytes
// decodes it itself). Unit is any 16-bit code unit type (char16_t, or wchar_t on Windows).
template <typename Unit>
[[nodiscard]] TextRun decodeTextRun(TextRunForm form, const std::uint8_t* src,
                                    const std::uint8_t* srcEnd, Unit* dst, Unit* dstEnd,
                                    bool stopAtLineFeed) noexcept {
    static_assert(sizeof(Unit) == 2, "UTF-16 code units");
    const std::uint8_t* const start = src;
    Unit* const first = dst;
    bool lineEnded = false;
    if (form != TextRunForm::kUtf8) {
        const bool big = form == TextRunForm::kUtf16Big;
        while (srcEnd - src >= 2 && dst < dstEnd) {
            const auto unit =
                static_cast<std::uint16_t>(big ? (src[0] << 8 | src[1]) : (src[1] << 8 | src[0]));
            src += 2;
            if (unit == 13 || unit == 0xFEFF) continue;
            *dst++ = static_cast<Unit>(unit);
            if (unit == 10 && stopAtLineFeed) {
                lineEnded = true;
                break;
            }
        }
        return {static_cast<int>(src - start), static_cast<int>(dst - first), lineEnded};
    }
    while (src < srcEnd && dst < dstEnd) {
        // Eight printable ASCII bytes at a time: no high bit and none below a blank (which
        // takes out line feeds and carriage returns).
        constexpr std::uint64_t kHighBits = 0x8080808080808080u;
        constexpr std::uint64_t kBlanks = 0x2020202020202020u;
        while (srcEnd - src >= 8 && dstEnd - dst >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, src, sizeof eight);
            if (((eight | (eight - kBlanks)) & kHighBits) != 0) break;
            for (int i = 0; i < 8; ++i) dst[i] = static_cast<Unit>(src[i]);
            src += 8;
            dst += 8;
        }
        if (src == srcEnd || dst == dstEnd) break;
        const std::uint8_t lead = *src;
        if (lead < 0x80) {
            ++src;
            if (lead == 13) continue;
            *dst++ = static_cast<Unit>(lead);
            if (lead == 10 && stopAtLineFeed) {
                lineEnded = true;
                break;
            }
            continue;
        }
        int extra;
        std::uint32_t cp;
        if (lead >= 0xC0 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            extra = 3;
            cp = lead & 0x07u;
        } else {
            // Cannot start a character: replaced, and consumed alone.
            ++src;
            *dst++ = static_cast<Unit>(0xFFFD);
            continue;
        }
        int taken = 1;
        bool broken = false;
        for (; taken <= extra; ++taken) {
            if (src + taken >= srcEnd) {
                // The source ends inside the character: left for a reader with more bytes.
                return {static_cast<int>(src - start), static_cast<int>(dst - first), false};
            }
            const std::uint8_t c = src[taken];
            if ((c & 0xC0) != 0x80) {
                // Not a continuation byte: it starts the next character.
                broken = true;
                break;
            }
            cp = (cp << 6) | (c & 0x3Fu);
        }
        static constexpr std::uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (broken || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp > 0xFFFF) {
            if (dstEnd - dst < 2) break;
            *dst++ = static_cast<Unit>(0xD800 + ((cp - 0x10000) >> 10));
            *dst++ = static_cast<Unit>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *dst++ = static_cast<Unit>(cp);
        }
        src += taken;
    }
    return {static_cast<int>(src - start), static_cast<int>(dst - first), lineEnded};
}
