// Waiting for something a test caused to happen: the condition is asked again every few
// milliseconds until it holds or the time is up, so a test waits exactly as long as it needs.
#pragma once

#include <windows.h>

namespace pltest {

// True as soon as holds() is true; false when it is still false after ms.
template <typename Condition> bool waitUntil(Condition&& holds, DWORD ms, DWORD pollMs = 20) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        if (holds()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(pollMs);
    }
}

} // namespace pltest
