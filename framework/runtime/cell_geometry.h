// The cell geometry of a drawing surface: where a text cell lies in device pixels and which cell
// a pixel belongs to. Pure arithmetic, shared by text output, filling and scrolling.
#pragma once

#include <cstdint>

struct CellFrame {
    int32_t left, bottom, right, top; // the surface's area
    int32_t yMax;                     // bottom client row in device pixels
    int32_t cellWidth, cellHeight;
};

struct CellPixel {
    int32_t x, y;
};

// Top-left device pixel of (column, row); negative columns and rows count from the right and
// bottom edge (-1 is the last whole column or row).
constexpr CellPixel cellToPixel(const CellFrame& f, int32_t column, int32_t row) noexcept {
    int32_t x = column >= 0 ? f.left + column * f.cellWidth : f.right + column * f.cellWidth;
    int32_t y = row >= 0 ? (f.yMax - f.top) + row * f.cellHeight
                         : f.yMax + 1 - f.bottom + row * f.cellHeight;
    return {x, y};
}

// The cell of a device pixel, by unsigned division as the surface's cursor arithmetic has it.
constexpr CellPixel pixelToCell(const CellFrame& f, int32_t x, int32_t y) noexcept {
    uint32_t w = f.cellWidth > 0 ? static_cast<uint32_t>(f.cellWidth) : 1u;
    uint32_t h = f.cellHeight > 0 ? static_cast<uint32_t>(f.cellHeight) : 1u;
    return {static_cast<int32_t>(static_cast<uint32_t>(x - f.left) / w),
            static_cast<int32_t>(static_cast<uint32_t>(y - (f.yMax - f.top)) / h)};
}
