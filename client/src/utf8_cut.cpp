// Cutting UTF-8 encoder for the account strings of the hello record.
#include "utf8_cut.h"

#include <cstdint>

namespace pl2 {

// Each pass of the loop takes one code point from one or two UTF-16 units, builds its bytes in a
// local array and copies them to out only if all of them fit.
std::size_t encodeUtf8Cut(std::u16string_view text, char* out, std::size_t capacity) noexcept {
    if (capacity == 0) return 0;
    const std::size_t limit = capacity - 1; // room for the terminator
    std::size_t written = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        // The check of i + 1 keeps a high surrogate at the very end from reading past text; it
        // then counts as unpaired in the next branch.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For D83D DE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600, encoded below as F0 9F
            // 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        unsigned char bytes[4];
        std::size_t length;
        if (code < 0x80) {
            bytes[0] = static_cast<unsigned char>(code);
            length = 1;
        } else if (code < 0x800) {
            bytes[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
            bytes[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            length = 2;
        } else if (code < 0x10000) {
            bytes[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
            bytes[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            length = 3;
        } else {
            bytes[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
            bytes[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            length = 4;
        }
        // Stops rather than skips, so out stays a prefix of text: with capacity 4, "ab" followed
        // by U+20AC ends at 2 bytes, because 2 + 3 > 3, and no shorter character after it is
        // tried.
        if (written + length > limit) break;
        for (std::size_t b = 0; b < length; ++b) out[written++] = static_cast<char>(bytes[b]);
    }
    // written never exceeds limit, so this byte is free even after a cut.
    out[written] = '\0';
    return written;
}

} // namespace pl2
