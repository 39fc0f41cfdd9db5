// How the library reads each line of an error-text file, for a whole file at once: how many lines
// give an entry, and which lines look meant as entries but would be skipped. No windows.h.
//
// A line is an entry when it starts with a number (blanks and a sign allowed) and has a text
// after its first ":="; a line with a number but no ":=" or an empty text, and a line with ":="
// but no leading number (it counts as code 0, which the library never looks up), are skipped by
// the library and named here. Blank lines and lines that start with neither are comments.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace plcheck {

struct ErrorTextSummary {
    std::size_t entries = 0;
    std::vector<std::size_t> skippedLines; // 1-based line numbers
};

[[nodiscard]] ErrorTextSummary summariseErrorTexts(std::string_view file);

} // namespace plcheck
