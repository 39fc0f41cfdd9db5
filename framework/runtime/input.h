// Input translation: the keyboard and mouse input modules, commands, the close request and the
// default message handlers of the runtime's message table.
#pragma once

#include "event.h"
#include "key_table.h"

#include <windows.h>

#include <cstdint>

// Registers the runtime's three input modules: keyboard, mouse, and one that lets everything
// through and translates nothing.
void registerInputModules();
// Removes the mouse and keyboard modules (application exit).
void removeInputModules();

int32_t SendCommand(ScreenWindow* screen, uint32_t code);
// Query close: 1 allowed, 0 refused.
int32_t queryClose();
// The close command's work: if the close is allowed, post terminate and mark the application
// closing.
void closeRequest();
uint8_t SetHelpKeyMode(int mode);
uint8_t helpKeyMode() noexcept;
// The key table's code of a virtual key with the modifier held now; 0 for keys without one.
int32_t specialKeyCode(unsigned virtualKey) noexcept;
// The code of a typed character (WM_CHAR with the scan code of its lParam): one byte of the OEM
// code page, so below 256 and apart from the special keys; 0 when it has none.
int32_t characterCode(wchar_t character, unsigned scanCode) noexcept;
uint8_t GetMouseState(ScreenWindow* screen, int32_t* x, int32_t* y);

// The screen window's two operations.
int32_t screenDefaultEvent(ScreenWindow* screen, Event* event);
int32_t screenDefaultCommand(ScreenWindow* screen, uint32_t code, intptr_t userValue);

// Message handlers of the default table.
LRESULT translateMessageHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT mouseMoveHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT activateAppHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT commandHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT sysCommandHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT endSessionHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT queryEndSessionHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT createHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT menuSelectHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT sysColourChangeHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
LRESULT displayChangeHandler(ScreenWindow* s, UINT m, WPARAM w, LPARAM l);
// WM_MOUSELEAVE, before the table is consulted.
void pointerLeft(ScreenWindow* screen);
