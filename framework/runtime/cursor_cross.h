// Window cursor shapes and the drawn cross that follows the pointer (cursor_cross.cpp).
#pragma once

#include "screen_window.h"

#include <cstdint>

// Cursor shapes and the drawn cross.
int16_t SetWindowCursor(ScreenWindow* screen, int16_t shape);
void SetCrossRoutine(ScreenWindow* screen, CrossRoutine routine);
void ShowCross(ScreenWindow* screen);
void HideCross(ScreenWindow* screen);
void hideCrossOnce(ScreenWindow* screen);
void showCrossOnce(ScreenWindow* screen);
// The pointer left the window: erase the cross and forget it.
void forgetCross(ScreenWindow* screen);
// The window whose cross is on the screen, or null.
ScreenWindow* crossHolder() noexcept;

// The message handler of the table that sets the window's cursor shape.
LRESULT setWindowCursorMessage(ScreenWindow* screen, UINT message, WPARAM wParam, LPARAM lParam);
