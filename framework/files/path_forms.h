// Path forms used throughout the framework: split, compose, full path, directory form, wildcard
// matching and token reading. Pure code without windows.h (the current directories are passed in),
// so it also builds natively; every output is bounded by the capacity the caller gives.
#pragma once

#include <cstddef>

// What follows the last "\" or ":" (a leading ".." is skipped first).
[[nodiscard]] const wchar_t* pathNamePart(const wchar_t* path) noexcept;

// Splits into directory (with a trailing "\" when not empty, kDirChars), base name and extension
// (from the last "." on, kNameChars each). Any output may be null. False when a part does not fit;
// the outputs then hold the cut parts and must not be used as a path.
[[nodiscard]] bool pathSplit(const wchar_t* path, wchar_t* dir, wchar_t* base,
                             wchar_t* ext) noexcept;

// directory + "\" (unless it ends with one) + base + extension (a "." put in front unless it has
// one). False, with an empty result, when it needs more than cap - 1 characters.
[[nodiscard]] bool pathCompose(wchar_t* out, std::size_t cap, const wchar_t* dir,
                               const wchar_t* base, const wchar_t* ext) noexcept;

// Full path of `path`: "X:rel" is taken relative to driveDir (that drive's current directory),
// "\x" gets the drive of currentDir, "\\x" stays unchanged, anything else but "X:\x" is taken
// relative to currentDir. Then "\.\" becomes "\" and "\..\" removes the directory before it (never
// the drive or the root). False, with an empty result, when it does not fit.
[[nodiscard]] bool pathFullFrom(const wchar_t* path, const wchar_t* currentDir,
                                const wchar_t* driveDir, wchar_t* out, std::size_t cap) noexcept;

// Removes "\.\" and "\..\" forms in place (the collapsing step of pathFullFrom).
void pathCollapseDots(wchar_t* path) noexcept;

// Directory form of a text in place: trailing blanks, line feeds, carriage returns and tabs go,
// then "\" is appended unless the text ends with "\" or ":". False when no room was left for it.
[[nodiscard]] bool pathDirForm(wchar_t* text, std::size_t cap) noexcept;

// Removes every trailing occurrence of `c`.
void trimTrailing(wchar_t* text, wchar_t c) noexcept;

// Removes leading and trailing blanks, line feeds, carriage returns and tabs in place.
void trimBlanks(wchar_t* text) noexcept;

// Wildcard match of the directory search: base and extension compared separately without regard to
// case; "*" matches the rest of its part, "?" one character or the end.
[[nodiscard]] bool wildcardMatch(const wchar_t* pattern, const wchar_t* name) noexcept;

// True when `dir` (a directory part with its trailing "\") ends with ".trl\", without regard to
// case.
[[nodiscard]] bool isLibraryDirectory(const wchar_t* dir) noexcept;

// True when `text` contains `part` without regard to case (ASCII letters).
[[nodiscard]] bool containsNoCase(const wchar_t* text, const wchar_t* part) noexcept;

// Case folding the path forms use: ASCII and Latin-1 letters.
[[nodiscard]] wchar_t foldUpper(wchar_t c) noexcept;

// Token reading over a list.
inline constexpr int kTokenNone = 0; // text used up
inline constexpr int kTokenOk = 1;
inline constexpr int kTokenCut = 2; // token longer than the output; the cursor still passes it

// Reads the next token from *cursor, separated by any character of `separators`: leading
// separators are skipped; a token starting with a double quote ends at the next one and keeps both
// (what follows it begins the next token); otherwise it runs to the next separator outside
// parentheses. With `trim`, blanks, line feeds,
// carriage returns and tabs are trimmed and one pair of surrounding double quotes removed.
[[nodiscard]] int readToken(const wchar_t** cursor, const wchar_t* separators, wchar_t* out,
                            std::size_t cap, bool trim) noexcept;
