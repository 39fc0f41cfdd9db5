// Internals shared by the file layer's sources: the slot table, the buffer steps and the text
// layer's hooks at open and close. Not for callers outside framework/files.
#pragma once

#include "file_types.h"

#include <cstdint>

namespace files_detail {

// The 15 slots, process-wide.
FileSlot* slotTable() noexcept;

// The layer's one lock, held for its lifetime: slot assignment and the library cache (lookups,
// evictions, open counts) never interleave between threads. It nests, so a holder may call
// fileOpen.
class LayerLock {
  public:
    LayerLock() noexcept;
    ~LayerLock();
    LayerLock(const LayerLock&) = delete;
    LayerLock& operator=(const LayerLock&) = delete;
};

// Writes out pending bytes or gives back read-ahead; false when a write-out failed.
bool syncBuffer(FileSlot& s) noexcept;
// Frees a buffer the layer allocated and forgets any buffer.
void releaseBuffer(FileSlot& s) noexcept;
// Position of the underlying file or member (no buffer accounting); -1 on failure.
std::int64_t rawTell(FileSlot& s) noexcept;

// Text form set-up at open (encoding bits, code page, byte-order mark).
void textSetup(FileSlot& s) noexcept;
// Writes what the text writer still holds (an unpaired high surrogate) before the slot closes.
void textFinish(FileSlot& s) noexcept;

// One byte through the slot's buffer; -1 at the end or on failure.
int getByte(FileSlot& s) noexcept;
// false when the byte could not be written.
bool putByte(FileSlot& s, std::uint8_t b) noexcept;

// Local FileStamp of a time value (seconds since 1970) and back; false/-1 when not expressible.
bool stampFromTime(std::int64_t t, FileStamp& out) noexcept;
std::int64_t timeFromStamp(const FileStamp& stamp) noexcept;

inline unsigned markLength(const FileSlot& s) noexcept {
    return (s.state & kSlotMarkMask) >> kSlotMarkShift;
}

} // namespace files_detail
