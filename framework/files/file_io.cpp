// Buffered reading and writing of a slot, positions and sizes. One buffer per slot serves either
// read-ahead or pending writes; transfers of at least the buffer size bypass it.
#include "file_internal.h"
#include "file_layer.h"
#include "library/library.h"

#include <io.h>

#include <climits>
#include <cstring>
#include <new>

namespace files_detail {
namespace {

bool isDisk(const FileSlot& s) {
    return (s.state & kSlotDisk) != 0;
}

// A failed read comes back as 0, the same as the end of the file, so callers need no separate
// error case.
int rawRead(FileSlot& s, void* p, int n) {
    if (!isDisk(s)) return memberRead(s, p, n);
    const int got = _read(s.fd, p, static_cast<unsigned>(n));
    return got < 0 ? 0 : got;
}

// Writes all n bytes unless the file refuses; returns how many went out.
int rawWrite(FileSlot& s, const void* p, int n) {
    // _write may take fewer bytes than offered, so the loop offers the rest again. A count below n
    // tells the caller that the file refused.
    if (!isDisk(s)) return memberWrite(s, p, n);
    const auto* bytes = static_cast<const std::uint8_t*>(p);
    int done = 0;
    while (done < n) {
        const int put = _write(s.fd, bytes + done, static_cast<unsigned>(n - done));
        if (put <= 0) break;
        done += put;
    }
    return done;
}

// The origin goes to _lseeki64 unchanged, so the FS_ values have to match SEEK_SET, SEEK_CUR and
// SEEK_END.
bool rawSeek(FileSlot& s, int origin, std::int64_t offset) {
    if (!isDisk(s)) return memberSeek(s, origin, offset);
    return _lseeki64(s.fd, offset, origin) >= 0;
}

// Allocates the buffer at the first transfer; falls back to 8192 bytes, then to unbuffered.
void ensureBuffer(FileSlot& s) {
    if (s.buffer || s.bufferSize == 0) return;
    s.buffer = new (std::nothrow) std::uint8_t[s.bufferSize];
    if (!s.buffer && s.bufferSize != kBufferSize) {
        s.bufferSize = kBufferSize;
        s.buffer = new (std::nothrow) std::uint8_t[s.bufferSize];
    }
    if (s.buffer)
        s.bufferState = kBufferOwned;
    else
        s.bufferSize = 0;
}

} // namespace

std::int64_t rawTell(FileSlot& s) noexcept {
    if (!isDisk(s)) return s.position - s.record.dataOffset;
    return _lseeki64(s.fd, 0, kSeekCurrent);
}

bool syncBuffer(FileSlot& s) noexcept {
    bool ok = true;
    if (s.bufferState & kBufferPending) {
        ok = rawWrite(s, s.buffer, static_cast<int>(s.bufferCount)) ==
             static_cast<int>(s.bufferCount);
    } else if ((s.bufferState & kBufferRead) && s.bufferIndex < s.bufferCount) {
        ok = rawSeek(s, kSeekCurrent, -static_cast<std::int64_t>(s.bufferCount - s.bufferIndex));
    }
    s.bufferCount = s.bufferIndex = 0;
    s.bufferState &= static_cast<std::uint8_t>(~(kBufferPending | kBufferRead));
    return ok;
}

void releaseBuffer(FileSlot& s) noexcept {
    if (s.bufferState & kBufferOwned) delete[] s.buffer;
    s.buffer = nullptr;
    s.bufferState = 0;
    s.bufferCount = s.bufferIndex = 0;
}

int getByte(FileSlot& s) noexcept {
    if (s.pushBackCount > 0) return s.pushBack[--s.pushBackCount];
    if ((s.bufferState & kBufferRead) && s.bufferIndex < s.bufferCount)
        return s.buffer[s.bufferIndex++];
    std::uint8_t b = 0;
    FileHandle h = &s;
    return fileRead(h, &b, 1) == 1 ? b : -1;
}

bool putByte(FileSlot& s, std::uint8_t b) noexcept {
    if ((s.bufferState & kBufferPending) && s.bufferCount + 1 < s.bufferSize) {
        s.buffer[s.bufferCount++] = b;
        return true;
    }
    FileHandle h = &s;
    return fileWrite(h, &b, 1) == 1;
}

} // namespace files_detail

using namespace files_detail;

int fileRead(FileHandle h, void* buffer, int n) noexcept {
    lastFileError = 0;
    if (!h || !buffer || n <= 0) return 0;
    FileSlot& s = *h;
    if (!(s.record.attributes & A_READABLE)) {
        lastFileError = FERR_READ_DENIED;
        return 0;
    }
    if ((s.bufferState & kBufferPending) && !syncBuffer(s)) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    int done = 0;
    if (s.bufferState & kBufferRead) {
        const auto have = static_cast<int>(s.bufferCount - s.bufferIndex);
        const int take = have < n ? have : n;
        std::memcpy(out, s.buffer + s.bufferIndex, static_cast<std::size_t>(take));
        s.bufferIndex += static_cast<std::uint32_t>(take);
        done = take;
        if (s.bufferIndex == s.bufferCount) {
            s.bufferState &= static_cast<std::uint8_t>(~kBufferRead);
            s.bufferCount = s.bufferIndex = 0;
        }
    }
    if (done == n) return done;
    const int rest = n - done;
    ensureBuffer(s);
    if (s.bufferSize == 0 || rest >= static_cast<int>(s.bufferSize))
        return done + rawRead(s, out + done, rest);
    const int got = rawRead(s, s.buffer, static_cast<int>(s.bufferSize));
    if (got <= 0) return done;
    const int take = got < rest ? got : rest;
    std::memcpy(out + done, s.buffer, static_cast<std::size_t>(take));
    if (take < got) {
        s.bufferCount = static_cast<std::uint32_t>(got);
        s.bufferIndex = static_cast<std::uint32_t>(take);
        s.bufferState |= kBufferRead;
    }
    return done + take;
}

int fileWrite(FileHandle h, const void* buffer, int n) noexcept {
    lastFileError = 0;
    if (!h || !buffer || n <= 0) return 0;
    FileSlot& s = *h;
    if (!(s.openFlags & FO_WRITE_ACCESS)) {
        lastFileError = FERR_WRITE_DENIED;
        return 0;
    }
    if ((s.bufferState & kBufferRead) && !syncBuffer(s)) return 0;
    if ((s.openFlags & FO_APPEND) && !(s.bufferState & kBufferPending) && !rawSeek(s, kSeekEnd, 0))
        return 0;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    ensureBuffer(s);
    if (s.bufferSize == 0) return rawWrite(s, in, n);
    int done = 0;
    if (s.bufferState & kBufferPending) {
        const auto room = static_cast<int>(s.bufferSize - s.bufferCount);
        const int take = room < n ? room : n;
        std::memcpy(s.buffer + s.bufferCount, in, static_cast<std::size_t>(take));
        s.bufferCount += static_cast<std::uint32_t>(take);
        done = take;
        if (s.bufferCount == s.bufferSize && !syncBuffer(s)) return 0;
    }
    const int rest = n - done;
    if (rest == 0) return n;
    if (rest >= static_cast<int>(s.bufferSize)) return done + rawWrite(s, in + done, rest);
    std::memcpy(s.buffer, in + done, static_cast<std::size_t>(rest));
    s.bufferCount = static_cast<std::uint32_t>(rest);
    s.bufferState |= kBufferPending;
    return n;
}

std::int64_t fileTell(FileHandle h) noexcept {
    if (!h) return -1;
    FileSlot& s = *h;
    const std::int64_t pos = rawTell(s);
    if (pos < 0) return -1;
    if (s.bufferState & kBufferPending) return pos + s.bufferCount;
    if (s.bufferState & kBufferRead) return pos - (s.bufferCount - s.bufferIndex);
    return pos;
}

bool fileSeek(FileHandle h, int origin, std::int64_t offset) noexcept {
    if (!h || origin < kSeekStart || origin > kSeekEnd) return false;
    FileSlot& s = *h;
    s.pushBackCount = 0;
    s.pendingLow = 0;
    if (origin == kSeekStart && !(s.bufferState & kBufferPending) && fileTell(h) == offset)
        return true;
    if (!syncBuffer(s)) return false;
    if (origin == kSeekStart && rawTell(s) == offset) return true;
    return rawSeek(s, origin, offset);
}

bool fileRewind(FileHandle h) noexcept {
    return fileSeek(h, kSeekStart, 0);
}

bool fileSeekBehindMark(FileHandle h) noexcept {
    return h && fileSeek(h, kSeekStart, static_cast<std::int64_t>(markLength(*h)));
}

std::int64_t fileSize(FileHandle h) noexcept {
    if (!h) return -1;
    FileSlot& s = *h;
    if (!syncBuffer(s)) return -1;
    if (!(s.state & kSlotDisk)) return s.record.size;
    return _filelengthi64(s.fd);
}

bool fileSetSize(FileHandle h, std::int64_t length) noexcept {
    if (!h || length < 0) return false;
    FileSlot& s = *h;
    if (!syncBuffer(s)) return false;
    if (!(s.state & kSlotDisk)) return memberSetSize(s, length);
    return _chsize_s(s.fd, length) == 0;
}

bool fileSetBuffer(FileHandle h, void* buffer, int size) noexcept {
    if (!h || size < 0) return false;
    FileSlot& s = *h;
    // The first buffered transfer allocates a buffer, so a caller has to set its own before that.
    if (s.buffer) {
        lastFileError = FERR_HAS_BUFFER;
        return false;
    }
    s.buffer = static_cast<std::uint8_t*>(buffer);
    s.bufferSize = static_cast<std::uint32_t>(size);
    // Without BS_OWNED the buffer stays the caller's. It must live until the slot is closed, since
    // fileClose may still write from it.
    s.bufferState = 0;
    if (size == 0) s.buffer = nullptr;
    return true;
}
