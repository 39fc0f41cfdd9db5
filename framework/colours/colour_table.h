// The colour table for Win32 code: the pure table of colour_values.h plus one cached solid brush
// for each text-mode colour (0..15) and each system colour (258..285). Start-up calls
// ReloadSystemColours, WM_SYSCOLORCHANGE calls it again, application exit deleteColourBrushes.
#pragma once

#include "colour_values.h"

#include <windows.h>

static_assert(sizeof(COLORREF) == sizeof(ColourRef));

// The cached brush, or null for every index without one (a control then gets the default
// background) and before the first ReloadSystemColours.
[[nodiscard]] HBRUSH GetColourBrush(int index) noexcept;

// Entries 258..285 from GetSysColor(0..27), then every cached brush is made anew from the table
// and the old ones are deleted. Handles returned earlier by GetColourBrush become invalid.
void ReloadSystemColours() noexcept;

// Deletes every cached brush; GetColourBrush answers null until the next ReloadSystemColours.
void deleteColourBrushes() noexcept;
