// PLUtil's start-up and main routine on the framework's template application: the screen module
// path and the options file before the window exists; the title and the menu texts once the window
// is made, before it is first drawn; then the relay handler, output on the view, the first
// connect, the service question (answered on its own thread while the event loop runs, taken when
// the thread reports it, or by the menu update and the start-as-service command that need it
// sooner) and the event loop with the keys f, t and F5 and the reconnect attempts.
#include "util_state.h"

#include "events.h"
#include "key_codes.h"
#include "menu_walk.h"
#include "message_table.h"
#include "mfc_menubar.h"
#include "pl2dll.h"
#include "program.h"
#include "program_hooks.h"
#include "resource.h"
#include "runtime_state.h"
#include "service_probe.h"
#include "skeleton.h"
#include "text_output.h"
#include "ui_texts.h"
#include "zent_dlg.h"

#include <cwchar>

const uint32_t AppStyle = kAppStyleStatusBar | kAppStyleDoubleClicks;
const wchar_t* const ProgramName = L"PLUtil";
const ToolbarSpec* const ToolbarDescription = nullptr;

namespace {

constexpr int kModulePathChars = 640;
constexpr int32_t kKeyFont = 102;    // f
constexpr int32_t kKeyTopmost = 116; // t
constexpr int32_t kKeyRefresh = kKeyF5;

wchar_t screenModulePath[kModulePathChars + 16] = L"";

// The screen module lies beside the program; only its folder matters to the framework.
void setScreenModulePath() noexcept {
    wchar_t path[kModulePathChars + 1] = L"";
    const DWORD n = GetModuleFileNameW(nullptr, path, kModulePathChars);
    if (n == 0 || n >= kModulePathChars) return;
    wchar_t* slash = std::wcsrchr(path, L'\\');
    const std::size_t folder = slash ? static_cast<std::size_t>(slash - path + 1) : 0;
    path[folder] = L'\0';
    std::swprintf(screenModulePath, sizeof screenModulePath / sizeof(wchar_t), L"%lsSCREEN.MOD",
                  path);
    ScreenModulePath = screenModulePath;
}

// A menu item's text with the key after a tab, which the menu shows right-aligned; the key's
// name is a text of the table of its own, so the item's text stays what the table or the options
// file makes it.
constexpr std::size_t kItemChars = 2 * kTextChars;
struct CommandKey {
    UINT commandId;
    const wchar_t* keyText; // the table's key of the key's name
};
constexpr CommandKey kCommandKeys[] = {{ID_REFRESH, L"KREF"}};

// The table's text for a command with its key, if it has one, into item; false when the table
// has no text for the command.
bool commandText(UINT commandId, wchar_t (&item)[kItemChars]) noexcept {
    for (const UiText& entry : UiTextTable) {
        if (entry.id < 1000 || static_cast<UINT>(entry.id) != commandId) continue;
        std::swprintf(item, kItemChars, L"%ls", entry.text);
        for (const CommandKey& key : kCommandKeys) {
            const wchar_t* name = uiText(key.keyText);
            if (key.commandId != commandId || name[0] == L'\0') continue;
            const std::size_t at = std::wcslen(item);
            std::swprintf(item + at, kItemChars - at, L"\t%ls", name);
        }
        return true;
    }
    return false;
}

// Gives the item at the position the text unless it already reads so; true when it changed.
bool setItemText(HMENU menu, UINT position, const wchar_t* text) noexcept {
    wchar_t current[kItemChars + 1] = L"";
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = current;
    info.cch = kItemChars + 1;
    if (GetMenuItemInfoW(menu, position, TRUE, &info) && std::wcscmp(current, text) == 0)
        return false;
    info.dwTypeData = const_cast<wchar_t*>(text);
    return SetMenuItemInfoW(menu, position, TRUE, &info) != FALSE;
}

// One walk over the items at every depth: each command item takes the table's text for its id.
bool applyCommandTexts(HMENU menu) noexcept {
    bool changed = false;
    plwin::walkMenu(menu, 0,
                    [&](HMENU owner, int position, const MENUITEMINFOW& info, int) noexcept {
                        wchar_t text[kItemChars];
                        if (info.hSubMenu == nullptr && commandText(info.wID, text))
                            changed |= setItemText(owner, static_cast<UINT>(position), text);
                        return plwin::MenuVisit::kContinue;
                    });
    return changed;
}

// Command items get their texts at every depth, menu-bar titles by position. The resource
// already carries the default texts, so the bar is measured again only when a text changed.
void applyMenuTexts() noexcept {
    CMFCMenuBar* bar = GetMenuBar();
    const HMENU menu = bar ? bar->GetHMenu() : nullptr;
    if (!menu) return;
    bool changed = applyCommandTexts(menu);
    const int titles = GetMenuItemCount(menu);
    for (const UiText& entry : UiTextTable) {
        if (entry.id >= 0 && entry.id < titles)
            changed |= setItemText(menu, static_cast<UINT>(entry.id), entry.text);
    }
    if (changed) bar->Repaint();
}

// The window is made and not yet shown: its first paint shows the title with the instance number
// and the menu in the text table's language, and nothing is drawn twice.
void prepareWindow() {
    UtilState& state = utilState();
    std::swprintf(state.title, sizeof state.title / sizeof(wchar_t), L"PLUtil (%d)",
                  static_cast<int>(InstanceNumber));
    if (MainScreen && MainScreen->ownerWindow) SetWindowTitle(MainScreen->ownerWindow, state.title);
    state.frame = mainWindow();
    applyMenuTexts();
}

// The question's thread has ended or is about to: the wait for it is short.
LRESULT onServiceAnswered(ScreenWindow*, UINT, WPARAM, LPARAM) {
    takeServiceAnswer();
    return 1;
}

// The utility never holds up the end of a Windows session.
LRESULT onQueryEndSession(ScreenWindow*, UINT, WPARAM, LPARAM) {
    return 1;
}

int32_t onLoopEvent(Event* event, intptr_t) {
    if (QuitRequested) return kEventStop;
    if (event->type == kEventKey) {
        switch (event->code) {
        case kKeyFont:
            toggleSystemFont();
            break;
        case kKeyTopmost:
            toggleTopmost();
            break;
        case kKeyRefresh:
            refresh();
            break;
        default:
            break;
        }
    }
    reconnectStep();
    return kEventHandled;
}

} // namespace

UtilState& utilState() noexcept {
    static UtilState state;
    return state;
}

void takeServiceAnswer() noexcept {
    UtilState& state = utilState();
    if (state.serviceAnswerTaken) return;
    const ServiceAnswer answer = awaitServiceAnswer();
    if (answer == ServiceAnswer::kPending) return;
    state.serviceAnswerTaken = true;
    if (answer != ServiceAnswer::kRegistered) {
        state.serviceMissing = true;
        showState();
        return;
    }
    state.serviceInstalled = ServiceState::kCheckAgain;
    state.serviceState = ServiceState::kCheckAgain;
}

HWND mainWindow() noexcept {
    return MainScreen && MainScreen->ownerWindow ? MainScreen->ownerWindow->m_hWnd : nullptr;
}

int32_t ProgramPreInit(int, wchar_t**) {
    setScreenModulePath();
    readOptionsFile();
    setProgramHooks({.windowMade = prepareWindow});
    return 1;
}

int32_t ProgramMain(int, wchar_t**) {
    UtilState& state = utilState();
    SetButtonTexts(uiText(L"_OK_"), uiText(L"CANC"), uiText(L"CLOS"));
    state.relayMsg = PL_DumpMessage();
    RegisterMessageHandler(state.relayMsg, onRelayMessage);
    RegisterMessageHandler(WM_QUERYENDSESSION, onQueryEndSession);
    RegisterMessageHandler(kServerLostMessage, onServerLost);
    RegisterMessageHandler(kServiceAnsweredMessage, onServiceAnswered);
    DrawSurface* surface = CurrentSurface;
    BeginOutput(surface);
    SetScreenFont(surface, ANSI_FIXED_FONT);
    (void)connectServer();
    startServiceProbe();
    WaitEvents(onLoopEvent, 0);
    EndOutput(surface);
    if (state.reconnectTimer) KillTimer(nullptr, state.reconnectTimer);
    state.reconnectTimer = 0;
    PL_UnInit();
    return 0;
}

void ProgramScroll(int, int32_t, int32_t) {}

int32_t ProgramPaint(DrawSurface*, const RECT&, bool, int32_t) {
    return 0;
}
