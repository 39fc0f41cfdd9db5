// Menus built at run time from text definitions (a named MENU block with POPUP and MENUITEM
// lines) read through the framework's file layer, so a definition may also be a member of a
// library file; the main frame's menu from text; enabling commands and locking menu bars.
#pragma once

#include "menu_grammar.h"
#include "screen_window.h"

#include <cstdint>

// Command code that asks a window's command callback for the id of a command name (the name is
// given in place of the user value); 0 means unknown.
constexpr uint32_t kCommandResolveName = 0x3E90000;
// Code SetMenuFromText asks a new callback with; bit 0x100 of the answer makes every item
// owner-drawn.
constexpr uint32_t kCommandMenuItemFlags = 1005;

// A menu bar (top level from CreateMenu) or a popup menu (CreatePopupMenu) built from the menu
// named menuName in the file, opened as text through the file layer (a name without directory is
// also looked for in the program's home directory and beside the program file). Null on every
// error, with nothing of the menu left and the file closed; the menu belongs to the caller.
[[nodiscard]] HMENU BuildMenuFromText(ScreenWindow* screen, const wchar_t* fileName,
                                      const wchar_t* menuName, uint32_t extraFlags) noexcept;
[[nodiscard]] HMENU BuildPopupFromText(ScreenWindow* screen, const wchar_t* fileName,
                                       const wchar_t* menuName, uint32_t extraFlags) noexcept;
// Why the last build of this thread gave null (kMenuBuildOk after a success).
[[nodiscard]] MenuBuildResult lastMenuBuildResult() noexcept;

// Sets the window's command callback, builds a menu bar and makes it the main frame's menu (the
// frame owns it from then on and destroys it when it is replaced). Returns 0.
int32_t SetMenuFromText(ScreenWindow* screen, const wchar_t* fileName, const wchar_t* menuName,
                        CommandCallback callback, intptr_t userValue) noexcept;

// Every item of the id in the main frame's menu enabled, or disabled and greyed.
void EnableMenuCommand(ScreenWindow* screen, uint32_t id, int enable) noexcept;
// The window's lock count by the mode rule; every top-level item and the close item of the system
// menu follow it (greyed while it is non-zero).
void LockMenus(ScreenWindow* screen, int mode) noexcept;
// LockMenus for every screen window whose owner window exists and has no parent.
void LockAllMenus(int mode) noexcept;

// Routine of ForEachMenuItem: position within menu, the item's id or -1 for a popup, depth.
// For a popup non-zero walks its submenu; for an item 0 ends the whole walk.
using MenuItemRoutine = int32_t (*)(HMENU menu, int position, int32_t id, int depth, void* data);
// 0 when the routine stopped the walk, else 1. Separators are skipped.
int32_t ForEachMenuItem(HMENU menu, int depth, MenuItemRoutine routine, void* data) noexcept;
