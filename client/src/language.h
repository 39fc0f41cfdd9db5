// The user's language for translated files: an underscore and the ISO 639 name inserted before
// a file's extension, used only where such a file exists; German files carry no suffix.
#pragma once

#include <cstddef>

namespace pl2 {

inline constexpr std::size_t kPathCapacity = 299; // characters, terminator included

// Determines the suffix once per process; later calls return at once.
void determineLanguage() noexcept;

// The language suffix, empty when none applies (determineLanguage runs first).
[[nodiscard]] const wchar_t* languageSuffix() noexcept;

// Replaces path (capacity kPathCapacity) by its language variant when that file exists.
void languagePath(wchar_t (&path)[kPathCapacity]) noexcept;

} // namespace pl2
