// Chunk joining for the trace console: terminator search, the length cut, and the chunk's bytes
// from the two message parameters in the wire's byte order.
#include "line_assembler.h"

namespace tracecon {

void LineAssembler::feed(std::span<const char, plwire::kTraceChunkBytes> chunk,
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
        if (pending_.size() == plwire::kTraceMaxLineLength) {
            completed.push_back(std::move(pending_));
            pending_.clear();
            justCut_ = true;
        }
    }
}

void LineAssembler::feedWords(std::uint32_t first, std::uint32_t second,
                              std::vector<std::string>& completed) {
    unsigned char bytes[plwire::kTraceChunkBytes] = {};
    plwire::traceChunkBytes({first, second}, bytes);
    feed(std::span<const char, plwire::kTraceChunkBytes>(reinterpret_cast<const char*>(bytes),
                                                         plwire::kTraceChunkBytes),
         completed);
}

} // namespace tracecon
