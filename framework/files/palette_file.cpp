// Reading and writing palette files over the text files of the file layer.
#include "palette_file.h"

#include "colour_values.h"
#include "data_files.h"
#include "file_layer.h"
#include "text_files.h"

#include <cstdint>
#include <cwchar>

namespace {

// Longest run of characters read at once. A line written with kLineFormat and byte values takes 26
// characters with its line feed; a line longer than 78 comes back in pieces, and each piece counts
// as a line of its own in paletteLoad.
constexpr int kLineChars = 78;
// Serves both directions. Scanning takes the width 4 as a maximum and each blank as any amount of
// white space, even none, so hand-aligned lines and a missing last line feed still give four
// numbers.
constexpr const wchar_t* kLineFormat = L"COL %4d : %4d %4d %4d\n";

// Red goes into the lowest byte: 255, 128, 0 gives 0x0080FF. The casts keep only the low eight
// bits, so 256 becomes 0 and cannot spill into the next colour.
constexpr ColourRef colourFromBytes(int red, int green, int blue) noexcept {
    return static_cast<ColourRef>(static_cast<std::uint8_t>(red)) |
           static_cast<ColourRef>(static_cast<std::uint8_t>(green)) << 8 |
           static_cast<ColourRef>(static_cast<std::uint8_t>(blue)) << 16;
}

} // namespace

bool paletteLoad(const wchar_t* name, int count) noexcept {
    FileHandle h = nullptr;
    if (!openDataFile(h, name, FO_TEXT)) return false;
    wchar_t line[kLineChars + 1];
    for (int i = 0; i < count; ++i) {
        if (readTextLine(h, line, kLineChars) == nullptr) break;
        int index = 0, red = 0, green = 0, blue = 0;
        if (std::swscanf(line, kLineFormat, &index, &red, &green, &blue) != 4) continue;
        // The fixed colours refuse SetColour anyway; skipping them keeps that visible here.
        if (i >= kFixedColourCount) SetColour(i, colourFromBytes(red, green, blue));
    }
    return fileClose(h, true);
}

bool paletteSave(const wchar_t* name, int count) noexcept {
    FileHandle h = nullptr;
    if (!openDataFile(h, name, FO_WRITE | FO_TEXT)) return false;
    for (int i = 0; i < count; ++i) {
        const ColourRef colour = GetColour(i);
        printText(h, kLineFormat, i, static_cast<int>(colour & 0xFF),
                  static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour >> 16 & 0xFF));
    }
    return fileClose(h, true);
}

bool paletteStartupLoad() noexcept {
    return paletteLoad(kPaletteFileName, kPaletteEntryCount);
}

bool paletteSaveAll() noexcept {
    return paletteSave(kPaletteFileName, kPaletteEntryCount);
}

bool paletteWithStandardFile(bool (*routine)(const wchar_t* name, int count)) noexcept {
    return routine != nullptr && routine(kPaletteFileName, kPaletteEntryCount);
}
