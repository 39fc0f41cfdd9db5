// Fuzz target: the six UTF conversions over arbitrary input and small targets. Checks bounds,
// progress and the result codes, and that strict UTF-8 -> UTF-16 -> UTF-8 gives the input back.
#include "utf_convert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Runs one conversion over all of in and aborts when a cursor leaves its buffer or the result code
// lies outside the range from kConversionOk to kConversionIllegal. The conversion reports its
// progress by moving src and dst, so both are checked after the call.
template <typename S, typename T, typename F>
void run(const std::vector<S>& in, std::size_t room, bool lenient, F convert) {
    std::vector<T> out(room);
    const S* src = in.data();
    T* dst = out.data();
    const int r = convert(&src, in.data() + in.size(), &dst, out.data() + out.size(), lenient);
    if (r < kConversionOk || r > kConversionIllegal) std::abort();
    if (src < in.data() || src > in.data() + in.size()) std::abort();
    if (dst < out.data() || dst > out.data() + out.size()) std::abort();
    // Only an OK result promises that the whole source was read; the other codes may stop earlier.
    if (r == kConversionOk && src != in.data() + in.size()) std::abort();
}

// Takes whole units only and drops the remainder: 7 bytes give three char16_t or one char32_t.
// Copying avoids reading data through a pointer that may not be aligned for T.
template <typename T> std::vector<T> unitsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<T> v(size / sizeof(T));
    if (!v.empty()) std::memcpy(v.data(), data, v.size() * sizeof(T));
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool lenient = data[0] & 1;
    // The first byte steers the run and is not converted: 0x07 means lenient with room for 3
    // units. Room ranges from 0 to 127.
    const std::size_t room = data[0] >> 1; // small targets exercise the full-target path
    ++data;
    --size;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto units16 = unitsOf<char16_t>(data, size);
    const auto units32 = unitsOf<char32_t>(data, size);
    for (const std::size_t r : {room, size * 4 + 4}) {
        run<std::uint8_t, char16_t>(bytes, r, lenient, utf8ToUtf16);
        run<std::uint8_t, char32_t>(bytes, r, lenient, utf8ToUtf32);
        run<char16_t, std::uint8_t>(units16, r, lenient, utf16ToUtf8);
        run<char16_t, char32_t>(units16, r, lenient, utf16ToUtf32);
        run<char32_t, std::uint8_t>(units32, r, lenient, utf32ToUtf8);
        run<char32_t, char16_t>(units32, r, lenient, utf32ToUtf16);
    }
    // Strictly valid UTF-8 survives a round trip through UTF-16 unchanged.
    std::vector<char16_t> mid(size + 1);
    const std::uint8_t* src = bytes.data();
    char16_t* dst = mid.data();
    if (utf8ToUtf16(&src, bytes.data() + size, &dst, mid.data() + mid.size(), false) ==
        kConversionOk) {
        std::vector<std::uint8_t> back(size + 1);
        const char16_t* s16 = mid.data();
        std::uint8_t* d8 = back.data();
        // The source ends at dst, not at the end of mid, whose unused zero units would otherwise
        // be converted too.
        if (utf16ToUtf8(&s16, dst, &d8, back.data() + back.size(), false) != kConversionOk)
            std::abort();
        if (static_cast<std::size_t>(d8 - back.data()) != size) std::abort();
        // An empty input is left out because bytes.data() may then be null.
        if (size && std::memcmp(back.data(), bytes.data(), size) != 0) std::abort();
    }
    return 0;
}
