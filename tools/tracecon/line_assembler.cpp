// Chunk joining for the trace console: terminator search, the length cut and the byte order of
// the two message parameters.
#include "line_assembler.h"

#include <array>

namespace tracecon {

void LineAssembler::feed(std::span<const char, kChunkBytes> chunk,
                         std::vector<std::string>& completed) {
    for (const char byte : chunk) {
        if (byte == '\0') {
            if (!justCut_) completed.push_back(std::move(pending_));
            pending_.clear();
            justCut_ = false;
            return;
        }
        justCut_ = false;
        pending_.push_back(byte);
        if (pending_.size() == kMaxLineLength) {
            completed.push_back(std::move(pending_));
            pending_.clear();
            justCut_ = true;
        }
    }
}

void LineAssembler::feedWords(std::uint32_t first, std::uint32_t second,
                              std::vector<std::string>& completed) {
    std::array<char, kChunkBytes> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((first >> (8 * i)) & 0xFF);
        bytes[4 + i] = static_cast<char>((second >> (8 * i)) & 0xFF);
    }
    feed(bytes, completed);
}

} // namespace tracecon
