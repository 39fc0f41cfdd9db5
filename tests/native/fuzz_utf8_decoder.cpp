// Fuzz target: the text reader's UTF-8 decoder over arbitrary bytes. Checks that it always makes
// progress, returns only legal values, and agrees with the strict conversion on valid input.
#include "utf_convert.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryByteSource in{data, data + size};
    std::vector<char32_t> decoded;
    for (;;) {
        const std::uint8_t* before = in.pos;
        const std::int32_t cp = decodeUtf8(in);
        if (cp < 0) break;
        if (in.pos <= before) std::abort(); // no progress
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) std::abort();
        decoded.push_back(static_cast<char32_t>(cp));
    }
    std::vector<char32_t> strict(size + 1);
    const std::uint8_t* src = data;
    char32_t* dst = strict.data();
    if (utf8ToUtf32(&src, data + size, &dst, strict.data() + strict.size(), false) ==
        kConversionOk) {
        // Valid UTF-8: the decoder must see exactly the same characters.
        if (decoded.size() != static_cast<std::size_t>(dst - strict.data())) std::abort();
        for (std::size_t i = 0; i < decoded.size(); ++i)
            if (decoded[i] != strict[i]) std::abort();
    }
    return 0;
}
