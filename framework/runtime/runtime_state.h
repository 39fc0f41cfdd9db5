// Process-wide state of the console-window runtime that the application skeleton sets up and the
// default handlers read: the close command id, the quit request, the main frame's screen window,
// the application's active and closing flags, the cursor table and the print-preview flag.
#pragma once

#include <windows.h>

#include <cstdint>

struct ScreenWindow;

constexpr uint32_t kCommandPopupSelected = 0x3EA0000;
constexpr uint32_t kCommandItemUnderPointer = 0x3EB0000;
constexpr uint32_t kCommandChosen = 0x3EC0000;
constexpr int kCursorTableSize = 22;

extern uint16_t CloseCommandId;
extern uint8_t QuitRequested;
extern ScreenWindow* MainScreen;
extern HCURSOR CursorTable[kCursorTableSize];

inline uint32_t closeCommand() noexcept {
    return kCommandChosen + CloseCommandId;
}

struct RuntimeFlags {
    bool applicationActive = true;
    bool closing = false; // set once a terminate has been posted for the end
    bool printPreview = false;
};
RuntimeFlags& runtimeFlags() noexcept;
