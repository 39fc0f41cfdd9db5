// Joins the eight-byte chunks of the trace protocol into lines. Free of windows.h, so the tests
// feed it directly.
#pragma once

#include "pl_trace_wire.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tracecon {

// A line ends at its terminator; the rest of that chunk is padding. A line that reaches
// plwire::kTraceMaxLineLength bytes ends there, so a sender that never terminates still gets its
// text shown; the next byte starts a new line, except a terminator right after the cut, which
// belongs to the line just ended (a line of exactly that many bytes is not followed by an empty
// one).
class LineAssembler {
  public:
    // Appends to `completed` every line this chunk ends, as raw bytes without the terminator.
    void feed(std::span<const char, plwire::kTraceChunkBytes> chunk,
              std::vector<std::string>& completed);
    // The chunk as the two message parameters carry it.
    void feedWords(std::uint32_t first, std::uint32_t second, std::vector<std::string>& completed);

    [[nodiscard]] const std::string& pending() const noexcept { return pending_; }

  private:
    std::string pending_;
    bool justCut_ = false;
};

} // namespace tracecon
