// The stored position of a main frame: its text form "%d %d %d %d %d" (maximised, left, top,
// width, height) and the correction that keeps a restored window reachable on its monitor's work
// area. No platform calls; where the text is kept is window_position_store.h.
#pragma once

#include <cstdint>

// How the frame was last shown. The stored form keeps only "maximised or not".
enum WindowShowState : int32_t {
    kShownNormal = 0,
    kShownMinimised = 1,
    kShownMaximised = 2,
};

struct WindowPosition {
    bool saved = false; // seen visible in the normal state: only then is it written at the end
    WindowShowState state = kShownNormal;
    int32_t left = 0, top = 0, width = 0, height = 0;
};

struct WorkArea {
    int32_t left, top, right, bottom;
};

// Parses the stored text into the record; true when all five numbers were read. The record gets
// kShownMaximised and the smallest integer for the rectangle first, as the defaults of a failed
// read.
bool parseWindowPosition(const wchar_t* text, WindowPosition& position) noexcept;
// The stored text of the record (at most 63 characters).
void formatWindowPosition(const WindowPosition& position, wchar_t* text, int capacity) noexcept;
// At least 80 pixels of the window stay on the work area horizontally; the top stays on it.
void keepOnWorkArea(WindowPosition& position, const WorkArea& work) noexcept;
