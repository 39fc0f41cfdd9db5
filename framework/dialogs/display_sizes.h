// The physical size of a screen pixel, for the drawing code's real lengths. Start-up measures the
// display once and the main window measures again on every WM_DISPLAYCHANGE; the screen sizes per
// resolution under HKEY_LOCAL_MACHINE\Software\Torvane\Sizes win over what the display reports.
// User-interface thread only.
#pragma once

inline constexpr wchar_t kDisplaySizesKey[] = L"Software\\Torvane\\Sizes";

// Recomputes both factors and colour-table entry 256 (light grey on 16 bits or fewer). Without a
// screen device context nothing changes.
void MeasureDisplay() noexcept;

// Millimetres per pixel, horizontally and vertically; 0.1 each until the first measurement.
// Either pointer may be null.
void GetMmPerPixel(double* x, double* y) noexcept;
