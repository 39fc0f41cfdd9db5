// UTF-16 to UTF-8 into a fixed field that must stay zero-terminated: a text that does not fit
// is cut before the first character that would not fit, never inside one. No Windows headers.
#pragma once

#include <cstddef>
#include <string_view>

namespace pl2 {

// Writes the UTF-8 form of text and a terminator into out[0 .. capacity-1]; a lone surrogate
// becomes U+FFFD. Returns the number of bytes written before the terminator. With capacity 0
// nothing is written.
std::size_t encodeUtf8Cut(std::u16string_view text, char* out, std::size_t capacity) noexcept;

} // namespace pl2
