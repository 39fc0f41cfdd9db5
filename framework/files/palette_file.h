// Palette files: entries 16..255 of the colour table from a text file of "COL i : r g b" lines,
// one line per entry, and the whole palette written back in the same form. Start-up loads
// "torvane.pal" (through openDataFile); later changes of the file count at the next start.
#pragma once

inline constexpr wchar_t kPaletteFileName[] = L"torvane.pal";
inline constexpr int kPaletteEntryCount = 256;

// Line i (from 0) sets entry i when it holds four numbers and i is 16 or more; the index written
// in the line is not used. Other lines leave their entries alone, and a short file just ends the
// reading. The result is the close's success; false when the file could not be opened.
bool paletteLoad(const wchar_t* name, int count) noexcept;

// Writes entries 0..count-1 (the fixed ones too) in the layer's default text form. The result is
// the close's success; false when the file could not be opened.
bool paletteSave(const wchar_t* name, int count) noexcept;

// The framework's calls with the standard file and the whole palette: start-up, saving, and
// handing both to a routine of the caller (whose result is returned; false for a null routine).
bool paletteStartupLoad() noexcept;
bool paletteSaveAll() noexcept;
bool paletteWithStandardFile(bool (*routine)(const wchar_t* name, int count)) noexcept;
