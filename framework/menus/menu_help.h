// The menu help list: one help text per command id, taken from the items of text menus and kept
// until the program ends. Pure and fixed in size; a full list refuses new ids.
#pragma once

#include "menu_grammar.h"

#include <cstdint>

constexpr int kMenuHelpCapacity = 512;

// Replaces the text of the id's entry or adds one; false when the list is full.
bool storeMenuHelp(uint32_t id, const wchar_t* text) noexcept;
// The id's help text, or null.
[[nodiscard]] const wchar_t* menuHelpText(uint32_t id) noexcept;
// Releases every entry (program end).
void clearMenuHelp() noexcept;
[[nodiscard]] int menuHelpCount() noexcept;
