// Fuzz target: the text reader's run decoder against the one-character decoder. The input is cut
// into read-aheads and output buffers of varying sizes (as refills and short line buffers cut
// it); whatever the cuts, the units made must be exactly those the character-at-a-time reading
// gives, and every run that stops short must have a reason a reader with more bytes or room
// resolves.
#include "text_decode.h"
#include "utf_convert.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<char16_t> referenceUnits(TextRunForm form, const std::uint8_t* data, std::size_t size) {
    std::vector<char16_t> units;
    if (form == TextRunForm::kUtf8) {
        MemoryByteSource in{data, data + size};
        for (std::int32_t cp; (cp = decodeUtf8(in)) >= 0;) {
            if (cp == 13) continue;
            if (cp > 0xFFFF) {
                units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            } else {
                units.push_back(static_cast<char16_t>(cp));
            }
        }
        return units;
    }
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const int unit = form == TextRunForm::kUtf16Big ? (data[i] << 8 | data[i + 1])
                                                        : (data[i + 1] << 8 | data[i]);
        if (unit != 13 && unit != 0xFEFF) units.push_back(static_cast<char16_t>(unit));
    }
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto form = static_cast<TextRunForm>(data[0] % 3);
    const bool stopAtLineFeed = (data[0] & 4) != 0;
    const std::size_t readAhead = 1 + data[1] % 17; // bytes a refill adds
    const std::size_t room = 1 + (data[1] >> 5);    // units per output buffer
    data += 2;
    size -= 2;
    const std::vector<char16_t> expected = referenceUnits(form, data, size);

    std::vector<char16_t> made;
    std::size_t pos = 0;
    std::size_t windowEnd = readAhead < size ? readAhead : size;
    std::size_t extraRoom = 0;
    for (;;) {
        std::vector<char16_t> out(room + extraRoom);
        const TextRun run = decodeTextRun(form, data + pos, data + windowEnd, out.data(),
                                          out.data() + out.size(), stopAtLineFeed);
        if (run.bytesUsed < 0 || pos + static_cast<std::size_t>(run.bytesUsed) > windowEnd ||
            run.unitsMade < 0 || static_cast<std::size_t>(run.unitsMade) > out.size())
            std::abort();
        if (run.unitsMade > 0 && run.bytesUsed == 0) std::abort();
        if (run.lineEnded && (run.unitsMade == 0 || out[run.unitsMade - 1] != 10)) std::abort();
        made.insert(made.end(), out.begin(), out.begin() + run.unitsMade);
        pos += static_cast<std::size_t>(run.bytesUsed);
        if (run.bytesUsed > 0) {
            extraRoom = 0;
            if (pos == windowEnd) windowEnd = pos + readAhead < size ? pos + readAhead : size;
            continue;
        }
        // No progress: a character cut by the window's end, or one that needs two units.
        if (extraRoom == 0 && out.size() < 2) {
            extraRoom = 1;
            continue;
        }
        if (windowEnd == size) break;
        ++windowEnd;
    }
    // What is left is an incomplete character at the very end, at most three bytes of UTF-8 or
    // one byte of UTF-16.
    if (size - pos > (form == TextRunForm::kUtf8 ? 3u : 1u)) std::abort();
    if (made != expected) std::abort();
    return 0;
}
