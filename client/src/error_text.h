// Result codes as texts for users, from the error-text file next to the server.
#pragma once

#include <cstdint>

namespace pl2 {

// Writes the code's text (at most 127 characters and a terminator) into text: "OK" for 0, the
// file's text, or "PLERR <code>".
void errorText(std::int32_t code, char (&text)[128]) noexcept;

} // namespace pl2
