// How the library reads each line of an error-text file, for a whole file at once: how many lines
// give an entry, and which lines look meant as entries but would be skipped. No windows.h.
//
// A line is an entry when it starts with a number (blanks and a sign allowed) and has a text
// after its first ":=". A line with a number but no ":=" or an empty text, and a later line of a
// code that an earlier entry already gives (the first one wins), are skipped by the library and
// named here. Lines that do not start with a number are comments.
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
