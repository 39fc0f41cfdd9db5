// Text form and work-area correction of stored window positions; no platform calls.
#include "window_position.h"

#include <climits>
#include <cstdio>
#include <cwchar>

bool parseWindowPosition(const wchar_t* text, WindowPosition& position) noexcept {
    position.state = kShownMaximised;
    position.left = position.top = position.width = position.height = INT_MIN;
    int maximised = 0, left = 0, top = 0, width = 0, height = 0;
    if (swscanf(text, L"%d %d %d %d %d", &maximised, &left, &top, &width, &height) != 5) {
        return false;
    }
    position.state = maximised == 0 ? kShownNormal : kShownMaximised;
    position.left = left;
    position.top = top;
    position.width = width;
    position.height = height;
    return true;
}

void formatWindowPosition(const WindowPosition& position, wchar_t* text, int capacity) noexcept {
    swprintf(text, static_cast<size_t>(capacity), L"%d %d %d %d %d",
             position.state == kShownMaximised ? 1 : 0, position.left, position.top, position.width,
             position.height);
}

void keepOnWorkArea(WindowPosition& p, const WorkArea& work) noexcept {
    // With a work area from 0 to 1920 and a width of 800, left 1900 becomes 1840 and left -750
    // becomes -720.
    if (p.left > work.right - 80) {
        p.left = work.right - 80;
    } else if (p.left < work.left - p.width + 80) {
        p.left = work.left - p.width + 80;
    }
    if (p.top > work.bottom - 20) {
        p.top = work.bottom - 20;
    } else if (p.top < work.top) {
        p.top = work.top;
    }
}
