// Start-up facts of the application skeleton: environment flags, drives, cursors, the home
// directory, and the main frame's bars as the program reaches them.
#include "skeleton.h"

#include "data_files.h"
#include "program.h"
#include "runtime_state.h"

#include <cwchar>

// Gathers facts about the system at start-up into process-wide tables and flags that other code
// reads directly. The fill functions and setHomeDirectory each run on their own and overwrite what
// they filled before. The menu and status bar pointers are only borrowed: setMainFrameBars stores
// them, and ShowStatusText does nothing while the status bar is null.
const wchar_t* ScreenModulePath = L"\\screen.mod";
EnvironmentFlagSet EnvironmentFlags = {};
uint8_t DriveTable[26] = {};
int32_t LastPointerX = -1, LastPointerY = -1;
void (*DrawItemRoutine)(int, DRAWITEMSTRUCT*) = nullptr;
void (*MeasureItemRoutine)(int, MEASUREITEMSTRUCT*) = nullptr;
void (*WheelRoutine)(UINT, short, POINT) = nullptr;

namespace {

CMFCMenuBar* menuBar = nullptr;
CMFCStatusBar* statusBar = nullptr;
constexpr int kFirstProgramCursor = 2;

} // namespace

void fillEnvironmentFlags() {
    DWORD version = GetVersion();
    // GetVersion leaves the top bit clear on the NT family; the low byte of the low word is the
    // major version.
    EnvironmentFlags.ntFamily = (version & 0x80000000u) == 0;
    EnvironmentFlags.version4 = LOBYTE(LOWORD(version)) >= 4;
    EnvironmentFlags.version6 = LOBYTE(LOWORD(version)) >= 6;
    char upper[128], converted[129] = {};
    for (int i = 0; i < 128; ++i) upper[i] = static_cast<char>(0x80 + i);
    CharToOemBuffA(upper, converted, 128);
    // Equal bytes mean the ANSI and OEM code pages agree on all characters from 0x80 to 0xFF.
    EnvironmentFlags.codePagesAgree = memcmp(upper, converted, 128) == 0;
}

void fillDriveTable() {
    DWORD drives = GetLogicalDrives();
    // Bit 0 stands for drive A, so a mask of 0xC sets entries 2 and 3, drives C and D.
    for (int i = 0; i < 26; ++i) DriveTable[i] = (drives >> i) & 1;
}

void fillCursorTable(HINSTANCE instance) {
    CursorTable[0] = LoadCursorW(nullptr, IDC_ARROW);
    CursorTable[1] = LoadCursorW(nullptr, IDC_WAIT);
    for (int id = kFirstProgramCursor; id < CURSOR_TABLE_SIZE; ++id) {
        CursorTable[id] = LoadCursorW(instance, MAKEINTRESOURCEW(id));
        // Cursor resources must be numbered without gaps from 2: the first missing id ends the
        // loading.
        if (!CursorTable[id]) break;
    }
}

void setHomeDirectory() {
    const wchar_t* slash = wcsrchr(ScreenModulePath, L'\\');
    if (!slash) return; // no directory part: the built-in value stays
    // The length includes the backslash, so the home directory ends in one.
    size_t length = static_cast<size_t>(slash - ScreenModulePath) + 1;
    if (length >= kHomeDirectoryChars) return;
    wmemcpy(HomeDirectory, ScreenModulePath, length);
    HomeDirectory[length] = L'\0';
}

CMFCMenuBar* GetMenuBar() {
    return menuBar;
}

void setMainFrameBars(CMFCMenuBar* menu, CMFCStatusBar* status) {
    menuBar = menu;
    statusBar = status;
}

void ShowStatusText(uint32_t id) {
    if (!statusBar) return;
    wchar_t text[COMMAND_TEXT_CHARS] = L"";
    ProgramCommandState(id, text);
    text[COMMAND_TEXT_CHARS - 1] = L'\0';
    statusBar->SetPaneText(0, text);
}
