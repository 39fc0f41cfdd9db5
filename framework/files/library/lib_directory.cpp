// Directory walking over a ByteStore: chains are followed only forward and only inside the file,
// so every walk ends after at most (file length / block length) blocks.
#include "lib_directory.h"

#include <algorithm>
#include <cstring>

namespace trl {
namespace {

constexpr int kChunkEntries = 32; // entries read at once while looking a name up

std::int64_t entryArea(const LibView& view) noexcept {
    return static_cast<std::int64_t>(view.layout.params.entriesPerBlock) * kEntryBytes;
}

Status readBytes(LibView& view, std::int64_t offset, void* data, std::size_t n) noexcept {
    if (offset < 0 || offset + static_cast<std::int64_t>(n) > view.fileSize)
        return Status::kDamaged;
    return view.store.readAt(offset, data, n) ? Status::kOk : Status::kIoFailed;
}

Status writeBytes(LibView& view, std::int64_t offset, const void* data, std::size_t n) noexcept {
    if (offset < 0 || offset + static_cast<std::int64_t>(n) > view.fileSize)
        return Status::kDamaged;
    return view.store.writeAt(offset, data, n) == n ? Status::kOk : Status::kIoFailed;
}

} // namespace

Status beginView(LibView& view) noexcept {
    if (!view.layout.valid) return Status::kDamaged;
    view.fileSize = view.store.size();
    if (view.fileSize < 0) return Status::kIoFailed;
    if (view.fileSize < view.layout.tableEnd || view.fileSize > kMaxLibraryBytes)
        return Status::kDamaged;
    return Status::kOk;
}

Status appendZeros(LibView& view, std::int64_t n, std::int64_t& written,
                   std::int64_t piece) noexcept {
    static const std::uint8_t kZeros[4096] = {};
    written = 0;
    piece = std::clamp<std::int64_t>(piece, 1, sizeof kZeros);
    const std::int64_t room = kMaxLibraryBytes - view.fileSize;
    const std::int64_t want = std::min(n, room);
    while (written < want) {
        const auto part = static_cast<std::size_t>(std::min(piece, want - written));
        const std::size_t done = view.store.writeAt(view.fileSize, kZeros, part);
        view.fileSize += static_cast<std::int64_t>(done);
        written += static_cast<std::int64_t>(done);
        if (done != part) break;
    }
    return written == n ? Status::kOk : Status::kDiskFull;
}

Status writeNewLibrary(ByteStore& store, const LibParams& params) noexcept {
    LibView view{store, makeLayout(params), 0};
    if (!view.layout.valid) return Status::kDamaged;
    const std::int64_t total = view.layout.tableEnd + params.bucketCount * view.layout.blockBytes;
    if (total > kMaxLibraryBytes) return Status::kDiskFull;
    std::uint8_t raw[kHeaderBytes] = {};
    if (store.writeAt(0, raw, kHeaderBytes) != kHeaderBytes) return Status::kDiskFull;
    view.fileSize = kHeaderBytes;
    for (int i = 0; params.bucketCount >= 2 && i < params.bucketCount; ++i) {
        put32(raw, static_cast<std::int32_t>(view.layout.tableEnd + i * view.layout.blockBytes));
        if (store.writeAt(view.fileSize, raw, 4) != 4) return Status::kDiskFull;
        view.fileSize += 4;
    }
    std::int64_t written = 0;
    const Status s = appendZeros(view, total - view.fileSize, written, 256);
    if (s != Status::kOk) return s;
    encodeHeader(params, 0, raw);
    return store.writeAt(0, raw, kHeaderBytes) == kHeaderBytes ? Status::kOk : Status::kDiskFull;
}

Status readFreeHead(LibView& view, std::int32_t& head) noexcept {
    std::uint8_t raw[4];
    const Status s = readBytes(view, kFreeHeadOffset, raw, 4);
    head = get32(raw);
    return s;
}

Status writeFreeHead(LibView& view, std::int32_t head) noexcept {
    std::uint8_t raw[4];
    put32(raw, head);
    return writeBytes(view, kFreeHeadOffset, raw, 4);
}

bool blockInFile(const LibView& view, std::int64_t offset) noexcept {
    return offset >= view.layout.tableEnd && offset + view.layout.blockBytes <= view.fileSize;
}

Status chainHead(LibView& view, int bucket, std::int64_t& head) noexcept {
    head = 0;
    if (bucket < 0 || bucket >= view.layout.params.bucketCount) return Status::kDamaged;
    if (view.layout.params.bucketCount < 2) {
        head = kHeaderBytes;
    } else {
        std::uint8_t raw[4];
        const Status s =
            readBytes(view, kHeaderBytes + 4 * static_cast<std::int64_t>(bucket), raw, 4);
        if (s != Status::kOk) return s;
        head = static_cast<std::uint32_t>(get32(raw)); // the table holds unsigned offsets
    }
    return blockInFile(view, head) ? Status::kOk : Status::kDamaged;
}

namespace {

// True when the file reaches `end`, now if not when the view began: the length grows only at the
// end, and a writer completes what it appends before anything points at it.
bool reachesTo(LibView& view, std::int64_t end) noexcept {
    if (end <= view.fileSize) return true;
    const std::int64_t now = view.store.size();
    if (now > view.fileSize && now <= kMaxLibraryBytes) view.fileSize = now;
    return end <= view.fileSize;
}

// The next-block field of `block` as read from the file: its offset, checked.
Status linkedBlock(LibView& view, std::int64_t block, const std::uint8_t raw[4],
                   std::int64_t& next) noexcept {
    next = get32(raw);
    if (next == 0) return Status::kOk;
    // Blocks are only ever appended at the end, so a chain runs forward; anything else is a loop
    // or a stray offset.
    if (next < block + view.layout.blockBytes) return Status::kDamaged;
    if (!blockInFile(view, next)) (void)reachesTo(view, next + view.layout.blockBytes);
    return blockInFile(view, next) ? Status::kOk : Status::kDamaged;
}

} // namespace

Status nextBlock(LibView& view, std::int64_t block, std::int64_t& next) noexcept {
    next = 0;
    std::uint8_t raw[4];
    const Status s = readBytes(view, block + entryArea(view), raw, 4);
    if (s != Status::kOk) return s;
    return linkedBlock(view, block, raw, next);
}

bool recordInFile(const LibView& view, const MemberRecord& r) noexcept {
    return r.dataOffset >= view.layout.tableEnd && r.capacity >= 0 && r.size >= 0 &&
           r.size <= r.capacity &&
           static_cast<std::int64_t>(r.dataOffset) + r.capacity <= view.fileSize;
}

bool recordReachable(LibView& view, const MemberRecord& r) noexcept {
    if (recordInFile(view, r)) return true;
    return reachesTo(view, static_cast<std::int64_t>(r.dataOffset) + r.capacity) &&
           recordInFile(view, r);
}

Status findEntry(LibView& view, const OemName& name, EntryRef& hit, ChainNotes* notes) noexcept {
    ChainNotes seen;
    const bool named =
        name.length != 0 && name.length <= static_cast<std::size_t>(kLookupNameBytes);
    if (!named) return Status::kNotFound; // no entry can hold it, and it is never created
    const int bucket = bucketOf(name.bytes, name.length, view.layout.params.bucketCount);
    std::int64_t block = 0;
    Status s = chainHead(view, bucket, block);
    // The last piece of a block brings its next-block field along: one read fewer per block where
    // reads are system calls.
    std::uint8_t chunk[kChunkEntries * kEntryBytes + 4];
    const int perBlock = view.layout.params.entriesPerBlock;
    while (s == Status::kOk && block != 0) {
        seen.lastBlock = block;
        std::int64_t next = 0;
        for (int first = 0; first < perBlock; first += kChunkEntries) {
            const int count = std::min(kChunkEntries, perBlock - first);
            const bool last = first + count == perBlock;
            const std::int64_t at = block + static_cast<std::int64_t>(first) * kEntryBytes;
            const std::size_t entryBytes = static_cast<std::size_t>(count) * kEntryBytes;
            s = readBytes(view, at, chunk, entryBytes + (last ? 4 : 0));
            if (s != Status::kOk) return s;
            if (last) s = linkedBlock(view, block, chunk + entryBytes, next);
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* raw = chunk + i * kEntryBytes;
                const std::int64_t position = at + static_cast<std::int64_t>(i) * kEntryBytes;
                if (!(get16(raw + kEntryAttributesOffset) & A_IN_USE)) {
                    if (seen.firstFree == 0) seen.firstFree = position;
                    continue;
                }
                if (!namesEqual(raw, storedNameLength(raw), name.bytes, name.length)) continue;
                hit.position = position;
                hit.entry = decodeEntry(raw);
                return Status::kOk;
            }
        }
        block = next;
    }
    if (s != Status::kOk) return s;
    if (notes) *notes = seen;
    return Status::kNotFound;
}

Status takeFreeEntry(LibView& view, const ChainNotes& notes, std::int64_t& position) noexcept {
    if (notes.firstFree != 0) {
        position = notes.firstFree;
        return Status::kOk;
    }
    if (!blockInFile(view, notes.lastBlock)) return Status::kDamaged;
    // The new block is complete on disk before the chain points at it, so an interrupted append
    // leaves only unused bytes at the end.
    const std::int64_t fresh = view.fileSize;
    std::int64_t written = 0;
    if (appendZeros(view, view.layout.blockBytes, written) != Status::kOk) return Status::kDiskFull;
    std::uint8_t link[4];
    put32(link, static_cast<std::int32_t>(fresh));
    const Status s = writeBytes(view, notes.lastBlock + entryArea(view), link, 4);
    if (s != Status::kOk) return s;
    position = fresh;
    return Status::kOk;
}

Status readEntry(LibView& view, std::int64_t position, DirEntry& entry) noexcept {
    std::uint8_t raw[kEntryBytes];
    const Status s = readBytes(view, position, raw, kEntryBytes);
    if (s == Status::kOk) entry = decodeEntry(raw);
    return s;
}

Status writeEntry(LibView& view, std::int64_t position, const DirEntry& entry) noexcept {
    std::uint8_t raw[kEntryBytes];
    encodeEntry(entry, raw);
    return writeBytes(view, position, raw, kEntryBytes);
}

Status writeRecord(LibView& view, std::int64_t position, const MemberRecord& record) noexcept {
    std::uint8_t raw[kRecordBytes];
    encodeRecord(record, raw);
    return writeBytes(view, position + kRecordOffset, raw, kRecordBytes);
}

Status writeShareFields(LibView& view, std::int64_t position, const MemberRecord& record) noexcept {
    std::uint8_t raw[kRecordBytes];
    encodeRecord(record, raw);
    return writeBytes(view, position + kEntryAttributesOffset, raw + 22, 6);
}

Status enumStart(LibView& view, int bucket, bool allBuckets, EnumCursor& cursor) noexcept {
    cursor.bucket = allBuckets ? bucket : -1;
    cursor.entryIndex = 0;
    return chainHead(view, bucket, cursor.block);
}

Status enumNext(LibView& view, EnumCursor& cursor, DirEntry& entry) noexcept {
    const int perBlock = view.layout.params.entriesPerBlock;
    for (;;) {
        if (cursor.block == 0) {
            if (cursor.bucket < 0 || cursor.bucket + 1 >= view.layout.params.bucketCount)
                return Status::kNotFound;
            ++cursor.bucket;
            cursor.entryIndex = 0;
            const Status s = chainHead(view, cursor.bucket, cursor.block);
            if (s != Status::kOk) return s;
            continue;
        }
        if (!blockInFile(view, cursor.block) || cursor.entryIndex < 0 ||
            cursor.entryIndex > perBlock)
            return Status::kDamaged;
        while (cursor.entryIndex < perBlock) {
            const std::int64_t at =
                cursor.block + static_cast<std::int64_t>(cursor.entryIndex) * kEntryBytes;
            ++cursor.entryIndex;
            const Status s = readEntry(view, at, entry);
            if (s != Status::kOk) return s;
            if (entry.record.attributes & A_IN_USE) return Status::kOk;
        }
        std::int64_t next = 0;
        const Status s = nextBlock(view, cursor.block, next);
        if (s != Status::kOk) return s;
        cursor.block = next;
        cursor.entryIndex = 0;
    }
}

} // namespace trl
