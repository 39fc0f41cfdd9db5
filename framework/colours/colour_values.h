// The process-wide colour table of 286 entries and the colour codes that refer into it. Pure code
// without windows.h, so it also builds natively; colour_table.h adds the Win32 brush cache.
// The table belongs to the user-interface thread; nothing here locks.
#pragma once

#include <cstdint>

// Same layout as the platform's COLORREF (0x00BBGGRR), which converts to and from it implicitly.
using ColourRef = std::uint32_t;

// A table reference (kColourCodeBase + index) or a plain ColourRef.
using ColorCode = std::uint32_t;

inline constexpr int kColourCount = 286;
inline constexpr int kFixedColourCount = 16;    // 0..15: the text-mode colours, never changed
inline constexpr int kNeutralGreyIndex = 256;   // depends on the display's colour depth
inline constexpr int kCheckedColourIndex = 257; // face of checked buttons
inline constexpr int kSystemColourFirst = 258;  // 258 + n holds system colour n
inline constexpr int kSystemColourCount = 28;

inline constexpr ColourRef kColourWhite = 0xFFFFFF;
inline constexpr ColourRef kNeutralGrey = 0x808080;
inline constexpr ColourRef kLowColourGrey = 0xC0C0C0;
inline constexpr ColourRef kInitialCheckedColour = 0x00C0FF;
// What SetColour answers for an index it refuses.
inline constexpr ColourRef kColourRefused = static_cast<ColourRef>(-1);

inline constexpr ColorCode kColourCodeBase = 0x13000000;
inline constexpr ColorCode kColourCodeLast = 0x1300FFFF;

[[nodiscard]] constexpr ColorCode colourCode(int index) noexcept {
    return kColourCodeBase | static_cast<std::uint16_t>(index);
}
[[nodiscard]] constexpr bool isTableReference(ColorCode code) noexcept {
    return code >= kColourCodeBase && code <= kColourCodeLast;
}

// Index 286 lies past the table: a field with this background is drawn transparently, without a
// background fill. Resolving it gives white like any other index past the table.
inline constexpr ColorCode kTransparentColourCode = 0x1300011E;

// Default codes of fields and controls: system colours, so they follow the colour scheme.
inline constexpr ColorCode kButtonFaceColourCode = 0x13000111;
inline constexpr ColorCode kButtonTextColourCode = 0x13000114;
inline constexpr ColorCode kWindowColourCode = 0x13000107;
inline constexpr ColorCode kWindowTextColourCode = 0x1300010A;

// Entry of the table; any index outside 0..285 gives white.
[[nodiscard]] ColourRef GetColour(int index) noexcept;

// Stores the colour for indexes 16..285 and returns the previous one; any other index answers
// kColourRefused and changes nothing.
ColourRef SetColour(int index, ColourRef colour) noexcept;

void SetCheckedColour(ColourRef colour) noexcept;

// Table references are looked up now, so a code follows later changes of its entry; every other
// code is a ColourRef already.
[[nodiscard]] ColourRef ResolveColour(ColorCode code) noexcept;

// Entry 256 for a display of the given depth: the neutral grey dithers on 16 bits or fewer, so it
// becomes a light grey there. A deeper display leaves the entry alone: a program may have chosen
// its own colour, and the light grey stays once set.
void applyLowColourGrey(int bitsPerPixel) noexcept;
