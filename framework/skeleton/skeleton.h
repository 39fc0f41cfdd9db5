// Process-wide items of the application skeleton: instance numbering, the screen module path and
// the home directory, environment flags, drives, the main frame's bars and status texts.
#pragma once

#include "mfc.h"

#include <cstdint>

class CMFCMenuBar;
class CMFCStatusBar;

extern uint16_t InstanceNumber;
extern const wchar_t* ScreenModulePath; // only its directory is used
struct EnvironmentFlagSet {
    uint8_t ntFamily;
    uint8_t version4;
    uint8_t version6;
    uint8_t codePagesAgree; // ANSI and OEM agree on the characters 128..255
};
extern EnvironmentFlagSet EnvironmentFlags;
extern uint8_t DriveTable[26];
// The last mouse position of the current screen, for the program (-1 until known).
extern int32_t lastPointerX, lastPointerY;

// Instance numbering between the running copies of one program file.
void takeInstanceSlot();
void releaseInstanceSlot();
int IsFirstInstance();

void fillEnvironmentFlags();
void fillDriveTable();
void fillCursorTable(HINSTANCE instance);
// HomeDirectory from the directory of ScreenModulePath.
void setHomeDirectory();

CMFCMenuBar* GetMenuBar();
// Records the command id; the status bar's pane 0 then shows the program's text for it (nothing
// without a bar, and nothing for the system's own text ids).
void showStatusText(uint32_t id);
// The command id last given to showStatusText (0 at first).
uint32_t statusTextId() noexcept;
// Registered by the main frame while it lives.
void setMainFrameBars(CMFCMenuBar* menuBar, CMFCStatusBar* statusBar);
