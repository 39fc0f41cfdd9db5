// Menus from text definitions on Win32: the grammar of menu_grammar.cpp fed with lines from the
// file layer and making real menus, and the calls that enable, lock and walk the main frame's menu.
#include "menu_builder.h"

#include "data_files.h"
#include "file_layer.h"
#include "menu_help.h"
#include "menu_walk.h"
#include "runtime_state.h"
#include "text_files.h"
#include "unique_handle.h"

#include <cwchar>

namespace {

thread_local MenuBuildResult lastResult = kMenuBuildOk;

// The definition file, closed when the build ends however it ends.
struct DefinitionFile {
    FileHandle handle = nullptr;
    ~DefinitionFile() {
        if (handle) fileClose(handle, false);
    }
};

struct BuildContext {
    DefinitionFile file;
    ScreenWindow* screen = nullptr;
};

bool readLine(void* context, wchar_t* buffer, int n) {
    auto* c = static_cast<BuildContext*>(context);
    return readTextLine(c->file.handle, buffer, n) != nullptr;
}

void* createMenu(void*, bool popup) {
    return popup ? CreatePopupMenu() : CreateMenu();
}

// The grammar hands back what it made and no longer wants.
void destroyMenu(void*, void* menu) {
    plwin::UniqueMenu discarded(static_cast<HMENU>(menu));
}

// Extra flags split into the item's type and state; an owner-drawn item keeps its caption as
// its text (item data stays free for the program).
constexpr UINT kTypeFlags = MFT_OWNERDRAW | MFT_MENUBREAK | MFT_MENUBARBREAK | MFT_RIGHTJUSTIFY |
                            MFT_RIGHTORDER | MFT_RADIOCHECK;
constexpr UINT kStateFlags = MFS_GRAYED | MFS_DISABLED | MFS_CHECKED;

bool insertItem(HMENU menu, UINT type, uint32_t id, HMENU popup, const wchar_t* caption,
                uint32_t extra) noexcept {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
    info.fType = type | (extra & kTypeFlags);
    info.fState = extra & kStateFlags;
    info.wID = id;
    if (popup) {
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = popup;
    }
    if (caption) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = const_cast<wchar_t*>(caption);
    }
    return InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info) != FALSE;
}

bool appendItem(void*, void* menu, const wchar_t* caption, uint32_t id, uint32_t extra) {
    return insertItem(static_cast<HMENU>(menu), MFT_STRING, id, nullptr, caption, extra);
}

bool appendSeparator(void*, void* menu, uint32_t extra) {
    return insertItem(static_cast<HMENU>(menu), MFT_SEPARATOR, 0, nullptr, nullptr, extra);
}

bool appendPopup(void*, void* menu, void* popup, const wchar_t* caption, uint32_t extra) {
    return insertItem(static_cast<HMENU>(menu), MFT_STRING, 0, static_cast<HMENU>(popup), caption,
                      extra);
}

uint32_t resolveName(void* context, const wchar_t* name) {
    ScreenWindow* screen = static_cast<BuildContext*>(context)->screen;
    if (!screen) return 0;
    auto value = reinterpret_cast<intptr_t>(name);
    if (screen->commandCallback) {
        if (int32_t answer = screen->commandCallback(screen, kCommandResolveName, value)) {
            return static_cast<uint32_t>(answer);
        }
    }
    return screen->operations ? static_cast<uint32_t>(screen->operations->defaultCommand(
                                    screen, kCommandResolveName, value))
                              : 0;
}

void storeHelp(void*, uint32_t id, const wchar_t* text) {
    storeMenuHelp(id, text);
}

// Where a definition named without a directory is looked for: the program's home directory, then
// the directory of the program file (a definition shipped beside the program).
void searchList(wchar_t* list, int capacity) noexcept {
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) exe[0] = L'\0';
    if (wchar_t* slash = wcsrchr(exe, L'\\')) slash[1] = L'\0';
    int written = swprintf(list, static_cast<size_t>(capacity), L"%ls;%ls", HomeDirectory, exe);
    if (written < 0) wcsncpy(list, HomeDirectory, static_cast<size_t>(capacity) - 1);
    list[capacity - 1] = L'\0';
}

HMENU build(ScreenWindow* screen, const wchar_t* fileName, const wchar_t* menuName,
            uint32_t extraFlags, bool popupTop) noexcept {
    BuildContext context;
    context.screen = screen;
    wchar_t directories[kHomeDirectoryChars + MAX_PATH + 2];
    searchList(directories, static_cast<int>(sizeof directories / sizeof directories[0]));
    if (!fileName || !menuName ||
        !fileOpenSearch(context.file.handle, fileName, FO_TEXT, directories)) {
        lastResult = kMenuBuildEndOfFile;
        return nullptr;
    }
    MenuBuildOps ops;
    ops.context = &context;
    ops.readLine = readLine;
    ops.createMenu = createMenu;
    ops.destroyMenu = destroyMenu;
    ops.appendItem = appendItem;
    ops.appendSeparator = appendSeparator;
    ops.appendPopup = appendPopup;
    ops.resolveName = resolveName;
    ops.storeHelp = storeHelp;
    void* menu = buildMenuDefinition(ops, menuName, popupTop, extraFlags, &lastResult);
    return static_cast<HMENU>(menu);
}

HWND windowOf(CWnd* window) noexcept {
    return window ? window->m_hWnd : nullptr;
}

struct EnableRequest {
    uint32_t id;
    UINT flags;
    HMENU top;
    bool onTop;
};

int32_t enableItem(HMENU menu, int position, int32_t id, int, void* data) {
    auto* request = static_cast<EnableRequest*>(data);
    if (id == -1) return 1; // walk every popup
    if (static_cast<uint32_t>(id) == request->id) {
        EnableMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | request->flags);
        if (menu == request->top) request->onTop = true;
    }
    return 1;
}

void setCloseItem(HWND window, UINT flags) noexcept {
    if (HMENU system = GetSystemMenu(window, FALSE)) {
        EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | flags);
    }
}

} // namespace

HMENU BuildMenuFromText(ScreenWindow* screen, const wchar_t* fileName, const wchar_t* menuName,
                        uint32_t extraFlags) noexcept {
    return build(screen, fileName, menuName, extraFlags, false);
}

HMENU BuildPopupFromText(ScreenWindow* screen, const wchar_t* fileName, const wchar_t* menuName,
                         uint32_t extraFlags) noexcept {
    return build(screen, fileName, menuName, extraFlags, true);
}

MenuBuildResult lastMenuBuildResult() noexcept {
    return lastResult;
}

int32_t SetMenuFromText(ScreenWindow* screen, const wchar_t* fileName, const wchar_t* menuName,
                        CommandCallback callback, intptr_t userValue) noexcept {
    if (!screen) return 0;
    screen->commandCallback = callback;
    screen->commandUserValue = userValue;
    uint32_t extra = 0;
    if (callback) {
        extra = static_cast<uint32_t>(callback(screen, kCommandMenuItemFlags, userValue)) &
                MF_OWNERDRAW;
    }
    if (plwin::UniqueMenu menu(BuildMenuFromText(screen, fileName, menuName, extra)); menu) {
        // The frame takes the menu only when it says so.
        auto* frame = dynamic_cast<CFrameWnd*>(screen->mainFrame);
        if (frame && frame->SetDefaultMenu(menu.get())) (void)menu.release();
    }
    if (HWND owner = windowOf(screen->ownerWindow)) UpdateWindow(owner);
    return 0;
}

void EnableMenuCommand(ScreenWindow* screen, uint32_t id, int enable) noexcept {
    HWND frame = screen ? windowOf(screen->mainFrame) : nullptr;
    if (!frame) return;
    UINT flags = enable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED);
    EnableRequest request{id, flags, GetMenu(frame), false};
    if (request.top) ForEachMenuItem(request.top, 0, enableItem, &request);
    if (request.onTop) DrawMenuBar(frame);
    if (id == CloseCommandId) setCloseItem(frame, flags);
}

void LockMenus(ScreenWindow* screen, int mode) noexcept {
    if (!screen) return;
    screen->menuLockCount = applyModeRule(screen->menuLockCount, mode);
    HWND owner = windowOf(screen->ownerWindow);
    if (!owner) return;
    UINT flags = screen->menuLockCount ? (MF_DISABLED | MF_GRAYED) : MF_ENABLED;
    if (HMENU menu = GetMenu(owner)) {
        int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | flags);
        }
    }
    setCloseItem(owner, flags);
    DrawMenuBar(owner);
}

void LockAllMenus(int mode) noexcept {
    for (ScreenWindow* s = firstScreenWindow(); s; s = s->next) {
        HWND owner = windowOf(s->ownerWindow);
        if (owner && IsWindow(owner) && !GetParent(owner)) LockMenus(s, mode);
    }
}

int32_t ForEachMenuItem(HMENU menu, int depth, MenuItemRoutine routine, void* data) noexcept {
    if (!menu || !routine) return 1;
    using plwin::MenuVisit;
    const bool finished = plwin::walkMenu(
        menu, depth, [&](HMENU owner, int position, const MENUITEMINFOW& info, int level) noexcept {
            if (info.hSubMenu) {
                return routine(owner, position, -1, level, data) ? MenuVisit::kContinue
                                                                 : MenuVisit::kSkipSubmenu;
            }
            if (info.wID == 0) return MenuVisit::kContinue;
            return routine(owner, position, static_cast<int32_t>(info.wID), level, data)
                       ? MenuVisit::kContinue
                       : MenuVisit::kStop;
        });
    return finished ? 1 : 0;
}
