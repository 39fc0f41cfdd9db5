// Menu definitions in text: the tokenizer and the grammar of a named MENU block with POPUP and
// MENUITEM lines. Pure: lines come from a reader routine and menus are made through a table of
// routines, so the same code builds real menus (menu_builder.cpp) and is tested without a window.
#pragma once

#include <cstdint>

constexpr int kMenuLineChars = 98;  // one read of a definition line; longer lines continue
constexpr int kMenuTokenChars = 39; // a token keeps at most this many characters

enum MenuTokenKind : int {
    MT_WORD = 0,
    MT_MENU = 1,
    MT_POPUP = 2,
    MT_STRING = 3,
    MT_BEGIN = 4,
    MT_END = 5,
    MT_MENUITEM = 6,
    MT_SEPARATOR = 7,
    MT_NUMBER = 8,
};

// Why a build ended without a menu. MBR_NO_BLOCK is not an error: the named menu has no block.
enum MenuBuildResult : int {
    MBR_OK = 0,
    MBR_NO_BLOCK = 1,
    MBR_END_OF_FILE = 2,
    MBR_OPEN_QUOTE = 3,
    MBR_UNEXPECTED = 4,
    MBR_NO_MEMORY = 5, // a menu or an item could not be made
};

struct MenuToken {
    int kind = MT_WORD;
    wchar_t text[kMenuTokenChars + 1] = {};
    uint32_t number = 0;
};

// What a build does with the menus it makes; menus are opaque to the parser. Every routine gets
// `context` first. appendX return false when the item could not be added.
struct MenuBuildOps {
    void* context = nullptr;
    // The next line into buffer (room for n units and a NUL); false at the end of the text.
    bool (*readLine)(void* context, wchar_t* buffer, int n) = nullptr;
    void* (*createMenu)(void* context, bool popup) = nullptr;
    void (*destroyMenu)(void* context, void* menu) = nullptr;
    bool (*appendItem)(void* context, void* menu, const wchar_t* caption, uint32_t id,
                       uint32_t extraFlags) = nullptr;
    bool (*appendSeparator)(void* context, void* menu, uint32_t extraFlags) = nullptr;
    bool (*appendPopup)(void* context, void* menu, void* popup, const wchar_t* caption,
                        uint32_t extraFlags) = nullptr;
    // The command id of a command name; 0 leaves the item out.
    uint32_t (*resolveName)(void* context, const wchar_t* name) = nullptr;
    // A help text for an id (may be null: help texts are then dropped).
    void (*storeHelp)(void* context, uint32_t id, const wchar_t* text) = nullptr;
};

// Reads the definition up to the named menu and builds it: the top level is made with
// createMenu(popup = popupTop). Null with *result saying why; on every error nothing built is
// left (the partly built top level has been destroyed).
[[nodiscard]] void* buildMenuDefinition(const MenuBuildOps& ops, const wchar_t* menuName,
                                        bool popupTop, uint32_t extraFlags,
                                        MenuBuildResult* result) noexcept;

// Turns the two characters backslash and t into a tab, in place.
void expandTabHints(wchar_t* text) noexcept;

// The modes of counters set by framework calls (LockMenus), as programs pass them.
constexpr int MODE_SET = 0;   // the counter becomes 1
constexpr int MODE_CLEAR = 1; // the counter becomes 0
constexpr int MODE_PUSH = 2;  // one more
constexpr int MODE_POP = 3;   // one less, unless 0

// The mode rule: any other mode leaves the value.
constexpr uint8_t applyModeRule(uint8_t value, int mode) noexcept {
    switch (mode) {
    case MODE_SET:
        return 1;
    case MODE_CLEAR:
        return 0;
    case MODE_PUSH:
        return static_cast<uint8_t>(value + 1);
    case MODE_POP:
        return value ? static_cast<uint8_t>(value - 1) : 0;
    default:
        return value;
    }
}
