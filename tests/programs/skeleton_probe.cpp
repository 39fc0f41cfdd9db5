// A program on the template application that reports what the framework does with it, line by
// line, into a file named by "--report FILE" (appended and closed after every line, so a test can
// read it while the program runs). "--preinit0" makes its pre-initialisation refuse to start;
// "--exit N" makes its main routine return N. PROBE_STYLE chooses its style word.
#include "program.h"
#include "events.h"
#include "runtime_state.h"
#include "skeleton.h"
#include "ctr_view.h"
#include "message_table.h"
#include "simple_app.h"
#include "text_output.h"
#include "window_position_store.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>

#ifndef PROBE_STYLE
#define PROBE_STYLE (kAppStyleStatusBar | kAppStyleDoubleClicks)
#endif
#ifndef PROBE_NAME
#define PROBE_NAME L"SkeletonProbe"
#endif

const uint32_t AppStyle = PROBE_STYLE;
const wchar_t* const ProgramName = PROBE_NAME;
#ifdef PROBE_TOOLBAR
namespace {
const uint32_t kToolbarEntries[] = {100, 0, 101};
ToolbarSpec toolbarSpec{nullptr, kToolbarEntries, 3, 0};
} // namespace
const ToolbarSpec* const ToolbarDescription = &toolbarSpec;
#else
const ToolbarSpec* const ToolbarDescription = nullptr;
#endif

namespace {

wchar_t reportPath[MAX_PATH] = L"";
int exitCode = 0;
bool painted = false;
bool sized = false;

__attribute__((format(gnu_printf, 1, 2))) void report(const char* format, ...) {
    if (!reportPath[0]) return;
    char line[256];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0) return;
    if (n > static_cast<int>(sizeof line) - 2) n = static_cast<int>(sizeof line) - 2;
    line[n++] = '\n';
    HANDLE file = CreateFileW(reportPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}

void reportAtExit() {
    report("exit output=%d painted=%d sized=%d", outputAvailable() ? 1 : 0, painted ? 1 : 0,
           sized ? 1 : 0);
}

int32_t onEvent(Event* event, intptr_t) {
    if (QuitRequested) return kEventStop;
    if (event->type != kEventPointer && event->type != 0) report("event %x", event->type);
    return kEventHandled;
}

// Menus and scroll bars belong to the process that made them, so the probe reads them for the test
// when asked: WM_APP + 1 reports the view's scroll ranges, WM_APP + 2 the menu's item states after
// a real command-state update.
constexpr UINT kReportRanges = WM_APP + 1;
constexpr UINT kReportMenu = WM_APP + 2;

LRESULT reportRanges(ScreenWindow*, UINT, WPARAM, LPARAM) {
    HWND view = CurrentView ? CurrentView->m_hWnd : nullptr;
    int hLow = -1, hHigh = -1, vLow = -1, vHigh = -1;
    GetScrollRange(view, SB_HORZ, &hLow, &hHigh);
    GetScrollRange(view, SB_VERT, &vLow, &vHigh);
    report("ranges h %d %d v %d %d", hLow, hHigh, vLow, vHigh);
    return 0;
}

LRESULT reportMenu(ScreenWindow*, UINT, WPARAM, LPARAM) {
    HWND frame = MainScreen->ownerWindow->m_hWnd;
    HMENU popup = GetSubMenu(GetMenu(frame), 0);
    SendMessageW(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    auto state = [&](UINT id) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        GetMenuItemInfoW(popup, id, FALSE, &info);
        return info;
    };
    for (UINT id : {100u, 101u, 102u, 9997u}) {
        MENUITEMINFOW info = state(id);
        report("menu %u checked %d grayed %d radio %d", id, (info.fState & MFS_CHECKED) ? 1 : 0,
               (info.fState & MFS_GRAYED) ? 1 : 0, (info.fType & MFT_RADIOCHECK) ? 1 : 0);
    }
    return 0;
}

// WM_APP + 3 reports the status bar's text and the recorded item, WM_APP + 4 the tool bar's
// buttons and a tool-tip.
LRESULT reportStatus(ScreenWindow*, UINT, WPARAM, LPARAM) {
    auto* frame = static_cast<CMainFrame*>(MainScreen->ownerWindow);
    wchar_t text[128] = L"";
    frame->statusBar.GetPaneText(0, text, 128);
    report("status %ls item %u", text, statusTextId());
    return 0;
}

LRESULT reportToolbar(ScreenWindow*, UINT, WPARAM, LPARAM) {
    auto* frame = static_cast<CMainFrame*>(MainScreen->ownerWindow);
    CSimpleToolBar& bar = frame->toolBar;
    wchar_t tip[64] = L"";
    bar.OnGetToolTipText(101, tip, 64);
    report("toolbar count %d ids %u %u %u images %d tip %ls", bar.GetCount(), bar.GetItemID(0),
           bar.GetItemID(1), bar.GetItemID(2), CMFCToolBar::GetImages()->GetCount(), tip);
    return 0;
}

// "--ini-check DIR": positions in the ini form beside a screen module inside a library file.
void iniCheck(const wchar_t* dir) {
    static wchar_t module[MAX_PATH];
    swprintf(module, MAX_PATH, L"%ls\\tools.TRL\\screen.mod", dir);
    ScreenModulePath = module;
    positionsInRegistry = false;
    wchar_t path[MAX_PATH] = L"";
    windowPositionIniPath(path, MAX_PATH);
    report("ini path %ls", path);
    WindowPosition read;
    bool found = readStoredPosition(read);
    report("ini read %d %d %d %d %d %d", found ? 1 : 0, read.state, read.left, read.top, read.width,
           read.height);
    WindowPosition written{true, kShownMaximised, 10, 20, 300, 200};
    writeStoredPosition(written);
}

} // namespace

int32_t ProgramPreInit(int argc, wchar_t** argv) {
    bool refuse = false;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--report") == 0 && i + 1 < argc) {
            wcsncpy(reportPath, argv[++i], MAX_PATH - 1);
        } else if (wcscmp(argv[i], L"--exit") == 0 && i + 1 < argc) {
            exitCode = _wtoi(argv[++i]);
        } else if (wcscmp(argv[i], L"--preinit0") == 0) {
            refuse = true;
        } else if (wcscmp(argv[i], L"--ini-check") == 0 && i + 1 < argc) {
            iniCheck(argv[++i]);
            refuse = true;
        }
    }
    atexit(reportAtExit);
    RegisterMessageHandler(kReportRanges, reportRanges);
    RegisterMessageHandler(kReportMenu, reportMenu);
    RegisterMessageHandler(WM_APP + 3, reportStatus);
    RegisterMessageHandler(WM_APP + 4, reportToolbar);
#ifdef PROBE_TOOLBAR
    toolbarSpec.bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200));
#endif
    report("preinit");
    return refuse ? 0 : 1;
}

int32_t ProgramMain(int, wchar_t**) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    HWND frame = MainScreen && MainScreen->ownerWindow ? MainScreen->ownerWindow->m_hWnd : nullptr;
    GetWindowPlacement(frame, &placement);
    const RECT& r = placement.rcNormalPosition;
    report("instance %d first %d", InstanceNumber, IsFirstInstance());
    report("placement zoomed %d normal %ld %ld %ld %ld", IsZoomed(frame) ? 1 : 0, r.left, r.top,
           r.right - r.left, r.bottom - r.top);
    report("ready");
    WaitEvents(onEvent, 0);
    report("main done");
    return exitCode;
}

void ProgramScroll(int bar, int32_t code, int32_t position) {
    if (code == 9) {
        sized = true;
        if (CurrentView) CurrentView->SetScrollRange(bar == 0 ? SB_HORZ : SB_VERT, 0, 100, TRUE);
        return;
    }
    report("scroll %d %d %d", bar, code, position);
}

int32_t ProgramPaint(DrawSurface*, const RECT&, bool, int32_t) {
    painted = true;
    return 0;
}

void ProgramCommand(uint32_t code) {
    report("command %x quit %d", code, QuitRequested);
}

uint8_t ProgramCommandState(uint32_t id, wchar_t* text) {
    if (text) swprintf(text, kCommandTextChars, L"help %u", id);
    switch (id) {
    case 100:
        return kCommandChecked;
    case 101:
        return kCommandDisabled;
    case 102:
        return kCommandChecked | kCommandRadio;
    default:
        return 0;
    }
}
