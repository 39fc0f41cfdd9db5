// The process-wide menu help list in a fixed table.
#include "menu_help.h"

#include <cwchar>

namespace {

// Entries stay packed in the first entryCount slots and are searched in order by id. Lookups
// return pointers into the table, so a later store for the same id changes the text behind them.
struct HelpEntry {
    uint32_t id;
    wchar_t text[kMenuTokenChars + 1];
};
HelpEntry entries[kMenuHelpCapacity];
int entryCount = 0;

} // namespace

bool storeMenuHelp(uint32_t id, const wchar_t* text) noexcept {
    if (!text) return false;
    HelpEntry* entry = nullptr;
    for (int i = 0; i < entryCount && !entry; ++i) {
        if (entries[i].id == id) entry = &entries[i];
    }
    if (!entry) {
        if (entryCount == kMenuHelpCapacity) return false;
        entry = &entries[entryCount++];
        entry->id = id;
    }
    wcsncpy(entry->text, text, kMenuTokenChars);
    entry->text[kMenuTokenChars] = L'\0';
    return true;
}

const wchar_t* menuHelpText(uint32_t id) noexcept {
    for (int i = 0; i < entryCount; ++i) {
        if (entries[i].id == id) return entries[i].text;
    }
    return nullptr;
}

void clearMenuHelp() noexcept {
    entryCount = 0;
}

int menuHelpCount() noexcept {
    return entryCount;
}
