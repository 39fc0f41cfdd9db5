// Start-up facts of the application skeleton: environment flags, drives, cursors, the home
// directory, and the main frame's bars as the program reaches them.
#include "skeleton.h"

#include "data_files.h"
#include "program.h"
#include "runtime_state.h"

#include <cwchar>

const wchar_t* ScreenModulePath = L"\\screen.mod";
EnvironmentFlagSet EnvironmentFlags = {};
uint8_t DriveTable[26] = {};
int32_t lastPointerX = -1, lastPointerY = -1;
namespace {

CMFCMenuBar* menuBar = nullptr;
CMFCStatusBar* statusBar = nullptr;
uint32_t lastStatusTextId = 0;
constexpr int kFirstProgramCursor = 2;
// Text ids of the system's own: the idle text and the texts of the system commands. The program
// has no texts for them, and asking it would replace the status line with its fallback.
constexpr uint32_t kIdleTextId = 0xE001;
constexpr uint32_t kFirstSystemCommandTextId = 0xEF00;
constexpr uint32_t kLastSystemCommandTextId = 0xEF1E;

bool systemTextId(uint32_t id) noexcept {
    return id == kIdleTextId || (id >= kFirstSystemCommandTextId && id <= kLastSystemCommandTextId);
}

} // namespace

void fillEnvironmentFlags() {
    DWORD version = GetVersion();
    EnvironmentFlags.ntFamily = (version & 0x80000000u) == 0;
    EnvironmentFlags.version4 = LOBYTE(LOWORD(version)) >= 4;
    EnvironmentFlags.version6 = LOBYTE(LOWORD(version)) >= 6;
    char upper[128], converted[129] = {};
    for (int i = 0; i < 128; ++i) upper[i] = static_cast<char>(0x80 + i);
    CharToOemBuffA(upper, converted, 128);
    EnvironmentFlags.codePagesAgree = memcmp(upper, converted, 128) == 0;
}

void fillDriveTable() {
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) DriveTable[i] = (drives >> i) & 1;
}

void fillCursorTable(HINSTANCE instance) {
    CursorTable[0] = LoadCursorW(nullptr, IDC_ARROW);
    CursorTable[1] = LoadCursorW(nullptr, IDC_WAIT);
    for (int id = kFirstProgramCursor; id < kCursorTableSize; ++id) {
        CursorTable[id] = LoadCursorW(instance, MAKEINTRESOURCEW(id));
        if (!CursorTable[id]) break;
    }
}

void setHomeDirectory() {
    const wchar_t* slash = wcsrchr(ScreenModulePath, L'\\');
    if (!slash) return; // no directory part: the built-in value stays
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

uint32_t statusTextId() noexcept {
    return lastStatusTextId;
}

void showStatusText(uint32_t id) {
    lastStatusTextId = id;
    if (!statusBar || systemTextId(id)) return;
    wchar_t text[kCommandTextChars] = L"";
    ProgramCommandState(id, text);
    text[kCommandTextChars - 1] = L'\0';
    statusBar->SetPaneText(0, text);
}
