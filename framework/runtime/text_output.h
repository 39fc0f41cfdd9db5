// Output brackets, stock fonts and text in character cells on a screen window's surface
// (text_output.cpp).
#pragma once

#include "screen_window.h"

#include <cstdint>

// Output brackets and fonts.
void BeginOutput(DrawSurface* surface);
void EndOutput(DrawSurface* surface);
// Makes a solid or dashed pen of one pixel the surface's device pen while output is open; the pen
// it replaces is deleted, and the object the first one displaced goes back when output closes.
// False when output is not open or the pen could not be made.
bool selectSurfacePen(SurfaceState& state, int style, COLORREF colour) noexcept;
int32_t SetScreenFont(DrawSurface* surface, int32_t stockFontId);
int32_t SetOemFont(DrawSurface* surface, int32_t on);

// Output is refused before the framework's start-up marks it available and after the end.
void setOutputAvailable(bool available) noexcept;
bool outputAvailable() noexcept;

// Text output in cells.
int ScreenPrintf(DrawSurface* surface, const wchar_t* format, ...);
int ScreenPrintfAttr(DrawSurface* surface, uint32_t attribute, const wchar_t* format, ...);
int PutChar(DrawSurface* surface, int character);
void SetTextCursor(DrawSurface* surface, int32_t column, int32_t row);
void GetTextCursor(DrawSurface* surface, int32_t* column, int32_t* row);
void SetTextColours(DrawSurface* surface, int foreground, int background);
void SetTextAttr(DrawSurface* surface, uint32_t attribute);
void GetTextColours(DrawSurface* surface, COLORREF* foreground, COLORREF* background);
void FillCells(DrawSurface* surface, int32_t column1, int32_t column2, int32_t row1, int32_t row2,
               int colourIndex);
void ClearCells(DrawSurface* surface, int32_t column1, int32_t column2, int32_t row1, int32_t row2);
void ScrollCells(DrawSurface* surface, int32_t column1, int32_t column2, int32_t row1, int32_t row2,
                 int32_t lines);
void DrawTextCaret(DrawSurface* surface, int32_t column, int32_t row, int block,
                   uint32_t attribute);
void DrawTextCaret(DrawSurface* surface, int32_t column, int32_t row, uint32_t attribute);
