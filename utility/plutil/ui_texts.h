// The utility's user-visible texts: a fixed table of entries with German defaults that the
// options file may replace line by line ("KEY:text"). Window-free, so the line rules are tested
// without a program around them.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kTextChars = 64; // 63 characters and a terminator

struct UiText {
    wchar_t key[5]; // four characters and a terminator
    int16_t id;     // >= 1000 a command, 0..1 a menu-bar position, -1 used by the code
    wchar_t text[kTextChars];
};

inline constexpr int kUiTextCount = 29;
extern UiText UiTextTable[kUiTextCount];

// The text of the entry with the key, or an empty text when there is none.
[[nodiscard]] const wchar_t* uiText(const wchar_t* key) noexcept;

// Applies one line of the options file: trailing blanks removed, a line of at least five
// characters whose fifth is a colon replaces the text of the entry with exactly that key (at most
// 63 characters). True when an entry changed.
bool applyOptionsLine(UiText* table, int count, const wchar_t* line) noexcept;

// Restores the German defaults (start-up state; tests use it too).
void resetUiTexts() noexcept;

// Formats a text that contains a "%d" (such as "LIC1") and perhaps a "%s" into out: the number
// and, when given, the inserted text. The text comes from a file the user may edit, so it is
// never used as a format: only the first "%d" and the first "%s" are replaced, "%%" becomes "%",
// any other '%' stands for itself. Cut to capacity - 1 characters.
void formatUiText(const wchar_t* text, long number, const wchar_t* insert, wchar_t* out,
                  std::size_t capacity) noexcept;
