// Output brackets, stock fonts and text in character cells: everything a program writes goes
// straight into the window's device context at the surface's text cursor.
#include "text_output.h"

#include "cell_geometry.h"
#include "colour_table.h"
#include "unique_handle.h"

#include <cstdarg>
#include <cwchar>
#include <utility>

namespace {

// Read by canDraw and SetTextCursor; BeginOutput and EndOutput count and take device contexts
// whatever it says.
bool outputIsAvailable = false;
// Kept so that SetOemFont can return the previous setting; it is one value for the process, while
// the font belongs to a surface.
int32_t oemFontSetting = 0;

// Includes the terminator, so one formatted write draws at most 254 characters.
constexpr int kFormatBufferChars = 255;

CellFrame cellFrame(const DrawSurface& s) noexcept {
    const SurfaceState& st = *s.state;
    return {s.left, s.bottom, s.right, s.top, st.yMax, st.cellWidth, st.cellHeight};
}

// Pixel rectangle of an inclusive cell rectangle.
RECT cellRect(const DrawSurface& s, int32_t c1, int32_t c2, int32_t r1, int32_t r2) noexcept {
    CellFrame f = cellFrame(s);
    CellPixel topLeft = cellToPixel(f, c1, r1);
    CellPixel bottomRight = cellToPixel(f, c2, r2);
    // The end cell is inclusive, so its own size is added: c1 = c2 and r1 = r2 with cells of 8 by
    // 16 give a rectangle of 8 by 16 pixels, not an empty one.
    return {topLeft.x, topLeft.y, bottomRight.x + f.cellWidth, bottomRight.y + f.cellHeight};
}

// A surface's dc is null outside output, so text, fills, scrolls and carets without an open
// bracket are dropped silently here.
bool canDraw(const DrawSurface* s) noexcept {
    return outputIsAvailable && s && s->state && s->state->dc && s->state->dc->m_hDC;
}

// Writes text at the cursor in the surface's colours and moves the cursor behind it.
void writeAtCursor(DrawSurface* s, const wchar_t* text, int length) {
    if (!canDraw(s) || length <= 0) return;
    SurfaceState& st = *s->state;
    CDC& dc = *st.dc;
    CellFrame f = cellFrame(*s);
    CellPixel at = cellToPixel(f, st.cursorColumn, st.cursorRow);
    dc.MoveTo(at.x, at.y);
    int previousRop = dc.SetROP2(R2_COPYPEN);
    // With TA_UPDATECP, GDI ignores the coordinates given to TextOutW, draws at the position
    // MoveTo set and advances it past the text; that is how the new cursor column is found below.
    UINT previousAlign = dc.SetTextAlign(TA_UPDATECP | TA_TOP | TA_LEFT);
    if (st.transparentText) {
        dc.SetBkMode(TRANSPARENT);
    } else {
        dc.SetTextColor(st.textColour);
        dc.SetBkColor(st.textBackground);
        dc.SetBkMode(OPAQUE);
    }
    dc.TextOutW(0, 0, text, length);
    POINT end = dc.GetCurrentPosition();
    CellPixel cell = pixelToCell(f, end.x, end.y);
    st.cursorColumn = cell.x;
    st.cursorRow = cell.y;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(previousAlign);
    dc.SetROP2(previousRop);
}

int formatAndWrite(DrawSurface* s, const wchar_t* format, va_list args) {
    wchar_t buffer[kFormatBufferChars];
    // Text longer than 254 characters gives a negative result and a buffer filled without a
    // terminator, hence the one written next. A text of 300 characters is drawn as its first 254,
    // and the caller still gets the negative result.
    int result = _vsnwprintf(buffer, kFormatBufferChars - 1, format, args);
    buffer[kFormatBufferChars - 1] = L'\0';
    int length = result >= 0 ? result : static_cast<int>(wcslen(buffer));
    writeAtCursor(s, buffer, length);
    return result;
}

void fillRect(DrawSurface* s, const RECT& rect, COLORREF colour) {
    CDC& dc = *s->state->dc;
    // FillSolidRect leaves its colour behind as the context's background colour, so the former one
    // is put back.
    COLORREF previous = dc.GetBkColor();
    dc.FillSolidRect(rect, colour);
    dc.SetBkColor(previous);
}

} // namespace

void setOutputAvailable(bool available) noexcept {
    outputIsAvailable = available;
}
bool outputAvailable() noexcept {
    return outputIsAvailable;
}

void BeginOutput(DrawSurface* surface) {
    SurfaceState& st = *surface->state;
    // Only the outermost call goes on to set up the context. The count rises even when no context
    // can be had, so each call needs its EndOutput.
    if (st.nesting++ > 0) return;
    // For a paint or print, beginPaintOutput has already put the caller's context in dc, and it
    // must not be replaced by the window's own.
    if (!(st.flags & kSurfaceDcFromOutside) && st.window && st.window->m_hWnd) {
        st.dcWindow = st.window->m_hWnd;
        st.ownDc.Attach(GetDC(st.dcWindow));
        st.dc = &st.ownDc;
    }
    st.penValid = 0; // the device pen is made again for this context
    if (!st.dc) return;
    // Selecting the font also measures the cell; with kSurfaceKeepFont both the font in the
    // context and the cell size stay as they are.
    if (!(st.flags & kSurfaceKeepFont)) SetScreenFont(surface, st.stockFontId);
    st.dc->SetROP2(st.drawMode);
}

bool selectSurfacePen(SurfaceState& st, int style, COLORREF colour) noexcept {
    if (!st.dc || !st.dc->m_hDC) return false;
    // Made before anything is changed, so on failure the surface keeps the pen it had.
    plwin::UniquePen pen(CreatePen(style, 1, colour));
    if (!pen) return false;
    // Stays selected until output closes; the pen it replaces is out of the DC now, and only the
    // first one remembers what the DC had before.
    const HGDIOBJ previous = SelectObject(st.dc->m_hDC, pen.get());
    if (!st.pen) st.penSelectedBefore = previous;
    st.pen = std::move(pen);
    return true;
}

void EndOutput(DrawSurface* surface) {
    SurfaceState& st = *surface->state;
    // A surplus call is ignored, so the count never drops below zero here. takeDownScreenWindow
    // sets the count to 1 to make a single call run the whole close.
    if (st.nesting <= 0) return;
    if (--st.nesting > 0) return;
    // Pen and font go before the context is released: GDI does not delete a pen still selected in
    // a device context, so the earlier object is selected back first.
    if (st.pen) {
        // The drawing primitives' pen: the object it replaced goes back first.
        if (st.dc && st.dc->m_hDC) st.dc->SelectObject(st.penSelectedBefore);
        st.pen.reset();
        st.penSelectedBefore = nullptr;
        st.penValid = 0;
    }
    if (st.programFont && st.dc) {
        st.dc->SelectObject(st.selectedBefore);
        st.programFont.reset();
    }
    // Only a context that BeginOutput took is given back. It is detached first because the CDC
    // would otherwise delete a handle that came from GetDC and belongs to ReleaseDC.
    if (!(st.flags & kSurfaceDcFromOutside) && st.dc == &st.ownDc) {
        // Given back to the window it came from even when the window object has already let go
        // of its handle (a view taken down while output was open).
        if (HDC dc = st.ownDc.Detach()) ReleaseDC(st.dcWindow, dc);
        st.dcWindow = nullptr;
        st.dc = nullptr;
    }
}

int32_t SetScreenFont(DrawSurface* surface, int32_t stockFontId) {
    SurfaceState& st = *surface->state;
    int32_t previous = st.stockFontId;
    // Without an open context the request is not stored either, so a font chosen outside output
    // has no effect later.
    if (!st.dc || !st.dc->m_hDC) return previous;
    // On a raster printer no stock font is selected and the id is not recorded; the cell is only
    // measured from the font already in the context.
    if (st.dc->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER) {
        int id = stockFontId == 0 ? SYSTEM_FIXED_FONT : stockFontId;
        if (HGDIOBJ font = GetStockObject(id)) {
            st.stockFont = static_cast<HFONT>(font);
            st.dc->SelectObject(font);
        }
        st.stockFontId = stockFontId;
    }
    SIZE extent = st.dc->GetTextExtent(L"Afg", 3);
    // The width is the average of three characters, rounded down: an extent of 25 by 16 gives
    // cells of 8 by 16. The lower limits keep either size from becoming zero through an empty
    // measurement.
    if (extent.cy > 0 && extent.cx >= 3) {
        st.cellHeight = static_cast<uint8_t>(extent.cy);
        st.cellWidth = static_cast<uint8_t>(extent.cx / 3);
    }
    return previous;
}

int32_t SetOemFont(DrawSurface* surface, int32_t on) {
    int32_t previous = oemFontSetting;
    oemFontSetting = on ? 1 : 0;
    SetScreenFont(surface, on ? OEM_FIXED_FONT : SYSTEM_FIXED_FONT);
    return previous;
}

int ScreenPrintf(DrawSurface* surface, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = formatAndWrite(surface, format, args);
    va_end(args);
    return result;
}

int ScreenPrintfAttr(DrawSurface* surface, uint32_t attribute, const wchar_t* format, ...) {
    SurfaceState& st = *surface->state;
    COLORREF savedText = st.textColour;
    COLORREF savedBackground = st.textBackground;
    // 0xFFFF keeps the surface's colours. Any other value sets both for this one write; they are
    // restored below, while the cursor stays behind the text.
    if (attribute != 0xFFFF) SetTextAttr(surface, attribute);
    va_list args;
    va_start(args, format);
    int result = formatAndWrite(surface, format, args);
    va_end(args);
    st.textColour = savedText;
    st.textBackground = savedBackground;
    return result;
}

int PutChar(DrawSurface* surface, int character) {
    wchar_t c = static_cast<wchar_t>(character);
    writeAtCursor(surface, &c, 1);
    return character;
}

// Needs no open output and checks no bounds. During a paint with a pushed state it moves the
// temporary state's cursor, so the position is gone after endPaintOutput.
void SetTextCursor(DrawSurface* surface, int32_t column, int32_t row) {
    if (!outputIsAvailable) return;
    surface->state->cursorColumn = column;
    surface->state->cursorRow = row;
}

void GetTextCursor(DrawSurface* surface, int32_t* column, int32_t* row) {
    if (column) *column = surface->state->cursorColumn;
    if (row) *row = surface->state->cursorRow;
}

void SetTextColours(DrawSurface* surface, int foreground, int background) {
    if (foreground != -1) surface->state->textColour = GetColour(foreground);
    if (background != -1) surface->state->textBackground = GetColour(background);
}

void SetTextAttr(DrawSurface* surface, uint32_t attribute) {
    // Low four bits are the foreground, the next four the background: 0x1E gives foreground 14 and
    // background 1.
    SetTextColours(surface, static_cast<int>(attribute & 0xF),
                   static_cast<int>((attribute >> 4) & 0xF));
}

void GetTextColours(DrawSurface* surface, COLORREF* foreground, COLORREF* background) {
    if (foreground) *foreground = surface->state->textColour;
    if (background) *background = surface->state->textBackground;
}

void FillCells(DrawSurface* surface, int32_t column1, int32_t column2, int32_t row1, int32_t row2,
               int colourIndex) {
    if (!canDraw(surface)) return;
    fillRect(surface, cellRect(*surface, column1, column2, row1, row2), GetColour(colourIndex));
}

void ClearCells(DrawSurface* surface, int32_t column1, int32_t column2, int32_t row1,
                int32_t row2) {
    if (!canDraw(surface)) return;
    fillRect(surface, cellRect(*surface, column1, column2, row1, row2),
             surface->state->textBackground);
}

void ScrollCells(DrawSurface* surface, int32_t column1, int32_t column2, int32_t row1, int32_t row2,
                 int32_t lines) {
    if (!canDraw(surface)) return;
    RECT rect = cellRect(*surface, column1, column2, row1, row2);
    int32_t magnitude = lines < 0 ? -lines : lines;
    // A shift by the full row count or more keeps nothing, so the area is just cleared. For rows
    // 10 to 14 a shift of 4 still keeps one row; 5 clears all.
    if (lines == 0 || magnitude > row2 - row1) {
        fillRect(surface, rect, surface->state->textBackground);
        return;
    }
    CDC& dc = *surface->state->dc;
    // Positive lines move the content up, negative ones down. Rows 10 to 14 at 16 pixels are 80
    // high; with lines = 2, shift is 32, 48 pixels are copied up and the bottom 32 are cleared.
    int32_t shift = magnitude * surface->state->cellHeight;
    int32_t width = rect.right - rect.left;
    int32_t kept = (rect.bottom - rect.top) - shift;
    RECT uncovered = rect;
    if (lines > 0) {
        dc.BitBlt(rect.left, rect.top, width, kept, &dc, rect.left, rect.top + shift, SRCCOPY);
        uncovered.top = rect.bottom - shift;
    } else {
        dc.BitBlt(rect.left, rect.top + shift, width, kept, &dc, rect.left, rect.top, SRCCOPY);
        uncovered.bottom = rect.top + shift;
    }
    fillRect(surface, uncovered, surface->state->textBackground);
}

void DrawTextCaret(DrawSurface* surface, int32_t column, int32_t row, int block,
                   uint32_t attribute) {
    if (!canDraw(surface)) return;
    SurfaceState& st = *surface->state;
    RECT cell = cellRect(*surface, column, column, row, row);
    if (!block) cell.top = cell.bottom - 3;
    const plwin::UniqueBrush brush(CreateSolidBrush(GetColour(static_cast<int>(attribute & 0xF))));
    // Declared after brush, so it is destroyed first, while the brush still exists.
    const plwin::SelectedObject brushSelected(st.dc->m_hDC, brush.get());
    // PATINVERT combines by XOR, so the same call again at the same place removes the caret and
    // brings back what was under it.
    st.dc->PatBlt(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, PATINVERT);
}

void DrawTextCaret(DrawSurface* surface, int32_t column, int32_t row, uint32_t attribute) {
    DrawTextCaret(surface, column, row, 1, attribute);
}
