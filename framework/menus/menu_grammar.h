// Menu definitions in text: the tokenizer and the grammar of a named MENU block with POPUP and
// MENUITEM lines. Pure: lines come from a reader routine and menus are made through a table of
// routines, so the same code builds real menus (menu_builder.cpp) and is tested without a window.
#pragma once

#include <cstdint>

constexpr int kMenuLineChars = 98;  // one read of a definition line; longer lines continue
constexpr int kMenuTokenChars = 39; // a token keeps at most this many characters

enum MenuTokenKind : int {
    kMenuTokenWord = 0,
    kMenuTokenMenu = 1,
    kMenuTokenPopup = 2,
    kMenuTokenString = 3,
    kMenuTokenBegin = 4,
    kMenuTokenEnd = 5,
    kMenuTokenMenuItem = 6,
    kMenuTokenSeparator = 7,
    kMenuTokenNumber = 8,
};

// Why a build ended without a menu. kMenuBuildNoBlock is not an error: the named menu has no block.
enum MenuBuildResult : int {
    kMenuBuildOk = 0,
    kMenuBuildNoBlock = 1,
    kMenuBuildEndOfFile = 2,
    kMenuBuildOpenQuote = 3,
    kMenuBuildUnexpected = 4,
    kMenuBuildNoMemory = 5, // a menu or an item could not be made
};

struct MenuToken {
    int kind = kMenuTokenWord;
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
constexpr int kModeSet = 0;   // the counter becomes 1
constexpr int kModeClear = 1; // the counter becomes 0
constexpr int kModePush = 2;  // one more
constexpr int kModePop = 3;   // one less, unless 0

// The mode rule: any other mode leaves the value.
constexpr uint8_t applyModeRule(uint8_t value, int mode) noexcept {
    switch (mode) {
    case kModeSet:
        return 1;
    case kModeClear:
        return 0;
    case kModePush:
        return static_cast<uint8_t>(value + 1);
    case kModePop:
        return value ? static_cast<uint8_t>(value - 1) : 0;
    default:
        return value;
    }
}
