// The record a framework dialog's OnEvent receives and the event codes it carries. No windows.h:
// the rules that decide what an event means are tested without a window.
#pragma once

#include <cstdint>

struct DrawSurface;

enum DlgEventCode : int32_t {
    EV_FOCUS = 1,
    EV_BLUR = 2,
    EV_COMMAND = 3,
    EV_DBLCLK = 4,
    EV_DROPDOWN = 5,
    EV_INIT = 6,
    EV_DRAWITEM = 7,
    EV_BITMAP = 8,
    EV_CHANGED = 9,
    EV_MOUSE = 10,
    EV_CHAR = 11,
    EV_TIMER = 12,
    EV_CLICKAWAY = 13,
    EV_EDITCHANGE = 14,
    EV_CLOSING = 15,
    EV_PRECOMMAND = 16,
    EV_WHEELUP = 17,
    EV_WHEELDOWN = 18,
    EV_PAINT = 19,
    EV_DLGCODE = 21,
    EV_CONTEXTMENU = 22,
};

// Zeroed before each event. What value, data, x and y hold depends on the code.
struct DlgEvent {
    int32_t code;
    DrawSurface* surface; // bound to the control for the events that carry one, else null
    int32_t value;        // a character, a window message or an action value
    uintptr_t data;       // the message's wParam, where a message is reported
    int32_t x;            // cursor position in the control's client area, or the message's x
    int32_t y;
    // Low byte, in and out: a handler sets it to have the class library's own command
    // processing run as well.
    uint32_t mfcDefault;
};

// What a handler answers for "not handled, do the default".
inline constexpr int32_t kEventDefault = -1;
