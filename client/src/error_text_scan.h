// Finding a result code's text in an error-text file, fed in pieces of any size so the file is
// never held in memory whole. No Windows headers: it is tested and fuzzed directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pl2 {

inline constexpr std::size_t kErrorTextCapacity = 128; // caller's buffer, terminator included
inline constexpr std::size_t kErrorLineChars = 599;    // of a line (after tab expansion) that count

// Lines end at a line feed; carriage returns are dropped; tabs expand to the next multiple of 8;
// a line's leading number (blanks and a sign allowed, otherwise 0) selects it; its text is what
// follows the first ":=". The first line of the code with a text that is not empty wins.
class ErrorTextScanner {
  public:
    explicit ErrorTextScanner(std::int32_t code) noexcept : code_(code) {}

    // Feeds the next bytes of the file; returns true once a text was found (feed no more).
    bool feed(std::string_view bytes) noexcept;
    // Ends the file: a last line without a line feed still counts.
    bool finish() noexcept;
    [[nodiscard]] bool found() const noexcept { return found_; }
    // The text found, zero-terminated, at most kErrorTextCapacity - 1 characters.
    [[nodiscard]] const char* text() const noexcept { return text_; }

  private:
    void endLine() noexcept;

    std::int32_t code_;
    char line_[kErrorLineChars] = {};
    std::size_t length_ = 0;
    char text_[kErrorTextCapacity] = {};
    bool found_ = false;
};

} // namespace pl2
