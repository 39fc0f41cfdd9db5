// The language of plcheck's own texts: German where the library would show the user German
// error texts, English otherwise. Every text is given in both languages where it is used, so a
// sentence and its translation are read together; German is written in ASCII (ae, oe, ue, ss) so
// that the output is plain ASCII everywhere.
#pragma once

#include <string>

namespace plcheck {

enum class TextLanguage { kEnglish, kGerman };

void setTextLanguage(TextLanguage language) noexcept;
[[nodiscard]] TextLanguage textLanguage() noexcept;

// The text in the chosen language.
[[nodiscard]] std::string say(const char* english, const char* german);

} // namespace plcheck
