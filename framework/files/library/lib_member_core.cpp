// Member operations over a library image. Entry updates touch only the fields an operation owns
// (share fields at open, location fields at growth, the merged record at close), so opens of one
// member in several slots or processes do not undo each other's changes.
#include "lib_member_core.h"

#include "library.h"

#include <algorithm>
#include <cstring>

namespace trl {
namespace {

constexpr std::int64_t kCopyPiece = 512;
constexpr std::int64_t kZeroPiece = 256;
constexpr std::uint32_t kNotEnoughMemory = 8; // the system's own code, as for a failed read

std::uint16_t saturatingAdd(std::uint16_t v) noexcept {
    return v == 0xFFFF ? v : static_cast<std::uint16_t>(v + 1);
}

std::uint16_t floorSub(std::uint16_t v) noexcept {
    return v == 0 ? 0 : static_cast<std::uint16_t>(v - 1);
}

// dataOffset, size and capacity as one 12-byte write, so the location never tears in between.
Status writeLocation(LibView& view, std::int64_t entry, const MemberRecord& r) noexcept {
    std::uint8_t raw[12];
    put32(raw, r.dataOffset);
    put32(raw + 4, r.size);
    put32(raw + 8, r.capacity);
    const std::int64_t at = entry + kRecordOffset;
    if (at + 12 > view.fileSize) return Status::kDamaged;
    return view.store.writeAt(at, raw, 12) == 12 ? Status::kOk : Status::kIoFailed;
}

// Zero bytes [from, to) inside the member's region.
Status zeroRange(LibView& view, std::int64_t from, std::int64_t to) noexcept {
    static const std::uint8_t kZeros[kZeroPiece] = {};
    while (from < to) {
        const auto part = static_cast<std::size_t>(std::min(kZeroPiece, to - from));
        if (view.store.writeAt(from, kZeros, part) != part) return Status::kIoFailed;
        from += static_cast<std::int64_t>(part);
    }
    return Status::kOk;
}

Status copyContent(LibView& view, std::int64_t from, std::int64_t to, std::int64_t n) noexcept {
    std::uint8_t piece[kCopyPiece];
    for (std::int64_t done = 0; done < n;) {
        const auto part = static_cast<std::size_t>(std::min(kCopyPiece, n - done));
        if (!view.store.readAt(from + done, piece, part)) return Status::kIoFailed;
        if (view.store.writeAt(to + done, piece, part) != part) return Status::kIoFailed;
        done += static_cast<std::int64_t>(part);
    }
    return Status::kOk;
}

std::uint32_t accessError(const MemberRecord& r, std::uint16_t flags) noexcept {
    if (hasWriteAccess(flags)) {
        if (!(r.attributes & A_WRITABLE)) return FERR_READ_ONLY;
        if (r.denyWriteCount != 0) return FERR_DENY_WRITE;
        if (r.attributes & A_CLAIMED) return FERR_CLAIMED;
        // A_OPEN_WRITE is not checked: the caller holds the library's write lock, so no other
        // writer exists anywhere and a set bit is left over from a writer that died.
    }
    if (flags & FO_READWRITE) {
        if (!(r.attributes & A_READABLE)) return FERR_NOT_READABLE;
        if (r.denyReadCount != 0) return FERR_DENY_READ;
    }
    return 0;
}

void rememberName(OpenState& state, const std::uint8_t* bytes, std::size_t length) noexcept {
    state.nameLength = static_cast<std::uint8_t>(std::min<std::size_t>(length, kNameBytes));
    std::memcpy(state.name, bytes, state.nameLength);
}

void bindSlot(FileSlot& slot, std::int64_t entry, const MemberRecord& r, std::uint16_t flags) {
    slot.entryPosition = entry;
    slot.openFlags = flags;
    slot.position = r.dataOffset;
    slot.record = r;
    if (flags & FO_WRITE) slot.record.size = 0;
}

// A_TEXT tells how the member was last opened for writing.
void noteWriteMode(FileSlot& slot, std::uint16_t flags) noexcept {
    if (!(flags & (FO_WRITE | FO_APPEND))) return;
    if (flags & FO_TEXT)
        slot.record.attributes |= A_TEXT;
    else
        slot.record.attributes &= static_cast<std::uint16_t>(~A_TEXT);
}

std::uint32_t createMember(LibView& view, const OemName& name, const ChainNotes& notes,
                           std::uint16_t flags, int defaultMemberSize, FileSlot& slot,
                           OpenState& state) noexcept {
    if (name.length == 0 ||
        name.length > static_cast<std::size_t>(view.layout.params.maxNameLength))
        return FERR_NOT_FOUND;
    // The region first, then the entry that owns it: an interrupted creation loses bytes only.
    Grant grant;
    const Status alloc = regionAlloc(view, nullptr, defaultMemberSize, grant);
    if (alloc != Status::kOk && alloc != Status::kDiskFull) return errorFor(view, alloc);
    if (grant.length < defaultMemberSize) {
        (void)regionFree(view, grant.start, grant.length);
        return FERR_NOT_FOUND;
    }
    std::int64_t position = 0;
    const Status slotFound = takeFreeEntry(view, notes, position);
    if (slotFound != Status::kOk) {
        (void)regionFree(view, grant.start, grant.length);
        return slotFound == Status::kDamaged ? FERR_LIBRARY_DAMAGED : FERR_NOT_FOUND;
    }
    DirEntry entry;
    std::memcpy(entry.name, name.bytes, name.length);
    entry.record.dataOffset = static_cast<std::int32_t>(grant.start);
    entry.record.capacity = static_cast<std::int32_t>(grant.length);
    entry.record.attributes = A_IN_USE | A_OPEN_WRITE | A_READABLE | A_WRITABLE;
    const Status written = writeEntry(view, position, entry);
    if (written != Status::kOk) {
        (void)regionFree(view, grant.start, grant.length);
        return errorFor(view, written);
    }
    bindSlot(slot, position, entry.record, flags);
    state = OpenState{};
    state.base = entry.record;
    rememberName(state, name.bytes, name.length);
    return 0;
}

bool locationValid(const LibView& view, const FileSlot& slot) noexcept {
    return recordInFile(view, slot.record) && slot.position >= slot.record.dataOffset &&
           slot.position <=
               static_cast<std::int64_t>(slot.record.dataOffset) + slot.record.capacity;
}

// Makes room for `needed` bytes from the member's start; relocates the member when it must.
Status growMember(LibView& view, FileSlot& slot, std::int64_t needed) noexcept {
    MemberRecord r = slot.record;
    if (needed > kMaxLibraryBytes - r.dataOffset) return Status::kDiskFull;
    const std::int64_t request =
        std::min<std::int64_t>(needed + view.layout.params.slack, kMaxLibraryBytes - r.dataOffset);
    if (static_cast<std::int64_t>(r.dataOffset) + r.capacity == view.fileSize) {
        std::int64_t written = 0;
        (void)appendZeros(view, request - r.capacity, written);
        if (written == 0) return Status::kDiskFull;
        r.capacity = static_cast<std::int32_t>(r.capacity + written);
    } else {
        Grant grant;
        const Status s = regionAlloc(view, &r, request, grant);
        if (s != Status::kOk && s != Status::kDiskFull) return s;
        if (grant.start != r.dataOffset &&
            grant.length < std::max<std::int64_t>(needed, r.capacity)) {
            (void)regionFree(view, grant.start, grant.length);
            return Status::kDiskFull;
        }
        if (grant.start == r.dataOffset) {
            r.capacity = static_cast<std::int32_t>(grant.length);
        } else {
            const Status copied = copyContent(view, r.dataOffset, grant.start, r.size);
            if (copied != Status::kOk) {
                (void)regionFree(view, grant.start, grant.length);
                return copied;
            }
            const MemberRecord old = r;
            r.dataOffset = static_cast<std::int32_t>(grant.start);
            r.capacity = static_cast<std::int32_t>(grant.length);
            // The entry moves to the copy before the old region is freed: an interruption in
            // between loses the old bytes instead of leaving them both owned and free.
            const Status moved = writeLocation(view, slot.entryPosition, r);
            if (moved != Status::kOk) {
                (void)regionFree(view, grant.start, grant.length);
                return moved;
            }
            slot.position = r.dataOffset + (slot.position - old.dataOffset);
            slot.record = r;
            return regionFree(view, old.dataOffset, old.capacity);
        }
    }
    slot.record = r;
    return writeLocation(view, slot.entryPosition, r);
}

std::uint32_t ensureCapacity(LibView& view, FileSlot& slot, std::int64_t needed) noexcept {
    if (needed <= slot.record.capacity) return 0;
    if (!hasWriteAccess(slot.openFlags)) return FERR_WRITE_DENIED;
    const Status s = growMember(view, slot, needed);
    if (s != Status::kOk) return errorFor(view, s);
    return needed <= slot.record.capacity ? 0 : FERR_DISK_FULL;
}

} // namespace

bool hasWriteAccess(std::uint16_t flags) noexcept {
    return (flags & FO_WRITE_ACCESS) != 0;
}

std::uint32_t errorFor(const LibView& view, Status status) noexcept {
    switch (status) {
    case Status::kOk:
        return 0;
    case Status::kNotFound:
        return FERR_NOT_FOUND;
    case Status::kDiskFull:
        return FERR_DISK_FULL;
    case Status::kNoMemory:
        return kNotEnoughMemory;
    case Status::kIoFailed: {
        const std::uint32_t e = view.store.lastError();
        return e != 0 ? e : FERR_LIBRARY_DAMAGED;
    }
    case Status::kNotLibrary:
    case Status::kDamaged:
        break;
    }
    return FERR_LIBRARY_DAMAGED;
}

std::uint32_t openMember(LibView& view, const OemName& name, std::uint16_t flags,
                         int defaultMemberSize, bool readOnlyLibrary, FileSlot& slot,
                         OpenState& state, LayoutGuard* guard) noexcept {
    const bool write = hasWriteAccess(flags);
    if (write && readOnlyLibrary) return FERR_READ_ONLY;
    // Every change a writer makes (data, growth, free list, new entries) trusts that no two
    // structures share bytes; the check runs under the write lock, where no other writer can
    // change the layout while it is read.
    if (write) {
        const Status sound = guardLayout(view, guard);
        if (sound != Status::kOk) return errorFor(view, sound);
    }
    EntryRef hit;
    ChainNotes notes;
    const Status found = findEntry(view, name, hit, &notes);
    if (found == Status::kNotFound) {
        if (!(flags & (FO_WRITE | FO_APPEND))) return FERR_NOT_FOUND;
        const std::uint32_t e =
            createMember(view, name, notes, flags, defaultMemberSize, slot, state);
        if (e != 0) return e;
    } else if (found != Status::kOk) {
        return errorFor(view, found);
    } else {
        MemberRecord r = hit.entry.record;
        if (!recordReachable(view, r)) return FERR_LIBRARY_DAMAGED;
        if (const std::uint32_t e = accessError(r, flags)) return e;
        // A read open leaves A_OPEN_WRITE alone: a writer elsewhere may hold the member.
        if (write) r.attributes |= A_OPEN_WRITE;
        state = OpenState{};
        if (flags & FO_DENY_READ) r.denyReadCount = saturatingAdd(r.denyReadCount);
        if (flags & FO_DENY_WRITE) r.denyWriteCount = saturatingAdd(r.denyWriteCount);
        // An open that changes nothing here writes nothing: rewriting the same bytes costs a
        // system call and could only put back an older value another process just replaced.
        const MemberRecord& stored = hit.entry.record;
        const bool sharesChanged = r.attributes != stored.attributes ||
                                   r.denyReadCount != stored.denyReadCount ||
                                   r.denyWriteCount != stored.denyWriteCount;
        if (!readOnlyLibrary) {
            const Status s = sharesChanged ? writeShareFields(view, hit.position, r) : Status::kOk;
            if (s != Status::kOk) return errorFor(view, s);
            state.countedDenyRead = (flags & FO_DENY_READ) != 0;
            state.countedDenyWrite = (flags & FO_DENY_WRITE) != 0;
        }
        state.base = r;
        rememberName(state, hit.entry.name, storedNameLength(hit.entry.name));
        bindSlot(slot, hit.position, r, flags);
    }
    noteWriteMode(slot, flags);
    if ((flags & FO_CLAIM) && !readOnlyLibrary) {
        DirEntry now;
        if (readEntry(view, slot.entryPosition, now) == Status::kOk &&
            !(now.record.attributes & A_CLAIMED)) {
            now.record.attributes |= A_CLAIMED;
            if (writeShareFields(view, slot.entryPosition, now.record) == Status::kOk)
                state.base.attributes |= A_CLAIMED;
        }
        slot.record.attributes |= A_CLAIMED;
    }
    return 0;
}

std::uint32_t closeMember(LibView& view, FileSlot& slot, const OpenState& state,
                          bool readOnlyLibrary) noexcept {
    const MemberRecord& base = state.base;
    const MemberRecord& mine = slot.record;
    if (readOnlyLibrary) {
        // Such an open counted nothing and holds no lock; what it changed cannot be kept, and a
        // status change that silently vanished would look like one that was made.
        const bool changed = mine.dataOffset != base.dataOffset || mine.size != base.size ||
                             mine.capacity != base.capacity ||
                             std::memcmp(&mine.stamp, &base.stamp, sizeof mine.stamp) != 0 ||
                             mine.owner != base.owner || mine.attributes != base.attributes;
        return changed ? FERR_READ_ONLY : 0;
    }
    DirEntry current;
    Status s = readEntry(view, slot.entryPosition, current);
    if (s != Status::kOk) return errorFor(view, s);
    MemberRecord merged = current.record;
    if (mine.dataOffset != base.dataOffset) merged.dataOffset = mine.dataOffset;
    if (mine.size != base.size) merged.size = mine.size;
    if (mine.capacity != base.capacity) merged.capacity = mine.capacity;
    if (std::memcmp(&mine.stamp, &base.stamp, sizeof mine.stamp) != 0) merged.stamp = mine.stamp;
    if (mine.owner != base.owner) merged.owner = mine.owner;
    const auto changed = static_cast<std::uint16_t>(mine.attributes ^ base.attributes);
    merged.attributes =
        static_cast<std::uint16_t>((merged.attributes & ~changed) | (mine.attributes & changed));
    if (hasWriteAccess(slot.openFlags))
        merged.attributes &= static_cast<std::uint16_t>(~A_OPEN_WRITE);
    if (state.countedDenyRead) merged.denyReadCount = floorSub(merged.denyReadCount);
    if (state.countedDenyWrite) merged.denyWriteCount = floorSub(merged.denyWriteCount);
    // Most closes of readers change nothing; their entry is left as it is (see openMember).
    std::uint8_t now[kRecordBytes], next[kRecordBytes];
    encodeRecord(current.record, now);
    encodeRecord(merged, next);
    if (std::memcmp(now, next, kRecordBytes) == 0) return 0;
    s = writeRecord(view, slot.entryPosition, merged);
    return errorFor(view, s);
}

std::uint32_t releaseMember(LibView& view, FileSlot& slot, const OpenState& state) noexcept {
    const MemberRecord old = slot.record;
    slot.record.attributes &= static_cast<std::uint16_t>(~A_IN_USE);
    slot.record.dataOffset = 0;
    slot.record.size = 0;
    slot.record.capacity = 0;
    // The entry lets go of the region before the region joins the free list.
    const std::uint32_t e = closeMember(view, slot, state, false);
    if (e != 0) return e;
    return errorFor(view, regionFree(view, old.dataOffset, old.capacity));
}

std::uint32_t deleteMember(LibView& view, const OemName& name, LayoutGuard* guard) noexcept {
    const Status sound = guardLayout(view, guard);
    if (sound != Status::kOk) return errorFor(view, sound);
    EntryRef hit;
    const Status found = findEntry(view, name, hit);
    if (found != Status::kOk) return errorFor(view, found);
    const MemberRecord& r = hit.entry.record;
    if (!recordInFile(view, r)) return FERR_LIBRARY_DAMAGED;
    // A deletion is an open for writing text and its release: the entry ends as such an open
    // leaves it, A_TEXT included.
    constexpr std::uint16_t kDeleteFlags = FO_WRITE | FO_TEXT;
    if (const std::uint32_t e = accessError(r, kDeleteFlags)) return e;
    // The open counts nothing, so the release's close gives nothing back.
    FileSlot slot;
    OpenState state{};
    bindSlot(slot, hit.position, r, kDeleteFlags);
    noteWriteMode(slot, kDeleteFlags);
    state.base = r;
    rememberName(state, hit.entry.name, storedNameLength(hit.entry.name));
    return releaseMember(view, slot, state);
}

std::uint32_t followMember(LibView& view, FileSlot& slot, OpenState& state) noexcept {
    // The holder of the write lock is the only one that moves the member.
    if (hasWriteAccess(slot.openFlags)) return 0;
    DirEntry now;
    const Status s = readEntry(view, slot.entryPosition, now);
    if (s != Status::kOk) return errorFor(view, s);
    if (!(now.record.attributes & A_IN_USE) ||
        !namesEqual(now.name, storedNameLength(now.name), state.name, state.nameLength))
        return FERR_NOT_FOUND;
    const MemberRecord& r = now.record;
    MemberRecord& mine = slot.record;
    if (r.dataOffset == mine.dataOffset && r.capacity == mine.capacity && r.size == mine.size)
        return 0;
    if (!recordReachable(view, r)) return FERR_LIBRARY_DAMAGED;
    const std::int64_t relative = slot.position - mine.dataOffset;
    mine.dataOffset = r.dataOffset, mine.size = r.size, mine.capacity = r.capacity;
    // Taken over, not changed by this open: the close must not write it back as its own.
    state.base.dataOffset = r.dataOffset, state.base.size = r.size;
    state.base.capacity = r.capacity;
    slot.position = r.dataOffset + std::clamp<std::int64_t>(relative, 0, r.capacity);
    return 0;
}

std::int64_t readFollowing(LibView& view, FileSlot& slot, OpenState& state, void* buffer,
                           std::int64_t n, std::uint32_t& error) noexcept {
    if (hasWriteAccess(slot.openFlags)) return readMember(view, slot, buffer, n, error);
    // A move that completes during the read may already have handed the old region on; a writer
    // moves a member rarely (growth adds slack), so a few attempts settle it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        error = followMember(view, slot, state);
        if (error != 0) return -1;
        const std::int64_t start = slot.record.dataOffset;
        const std::int64_t relative = slot.position - start;
        const std::int64_t got = readMember(view, slot, buffer, n, error);
        if (got <= 0) return got;
        error = followMember(view, slot, state);
        if (error != 0) return -1;
        if (slot.record.dataOffset == start) return got;
        slot.position = slot.record.dataOffset + relative;
    }
    error = FERR_LIBRARY_LOCKED; // still moving: a writer is busy with it
    return -1;
}

std::int64_t readMember(LibView& view, FileSlot& slot, void* buffer, std::int64_t n,
                        std::uint32_t& error) noexcept {
    error = 0;
    if (n < 0 || !locationValid(view, slot)) {
        error = n < 0 ? 0 : FERR_LIBRARY_DAMAGED;
        return -1;
    }
    const std::int64_t relative = slot.position - slot.record.dataOffset;
    const std::int64_t count = std::clamp<std::int64_t>(slot.record.size - relative, 0, n);
    if (count == 0) return 0;
    if (!view.store.readAt(slot.position, buffer, static_cast<std::size_t>(count))) {
        error = errorFor(view, Status::kIoFailed);
        return -1;
    }
    slot.position += count;
    return count;
}

std::int64_t writeMember(LibView& view, FileSlot& slot, const void* buffer, std::int64_t n,
                         const FileStamp& now, std::uint32_t& error) noexcept {
    error = 0;
    if (!hasWriteAccess(slot.openFlags)) {
        error = FERR_WRITE_DENIED;
        return -1;
    }
    if (n < 0 || !locationValid(view, slot)) {
        error = n < 0 ? 0 : FERR_LIBRARY_DAMAGED;
        return -1;
    }
    const std::int64_t relative = slot.position - slot.record.dataOffset;
    if (n > kMaxLibraryBytes - relative) {
        error = FERR_DISK_FULL;
        return -1;
    }
    error = ensureCapacity(view, slot, relative + n);
    if (error != 0) return -1;
    const std::size_t done = view.store.writeAt(slot.position, buffer, static_cast<std::size_t>(n));
    if (done != static_cast<std::size_t>(n)) error = errorFor(view, Status::kIoFailed);
    slot.position += static_cast<std::int64_t>(done);
    const std::int64_t end = slot.position - slot.record.dataOffset;
    if (end > slot.record.size) slot.record.size = static_cast<std::int32_t>(end);
    if (done != 0) slot.record.stamp = now;
    return static_cast<std::int64_t>(done);
}

bool seekMember(LibView& view, FileSlot& slot, int origin, std::int64_t offset,
                std::uint32_t& error) noexcept {
    error = 0;
    const std::int64_t start = slot.record.dataOffset;
    std::int64_t base = 0;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = slot.position - start;
        break;
    case 2:
        base = slot.record.size;
        break;
    default:
        return false;
    }
    if (offset > kMaxLibraryBytes || offset < -kMaxLibraryBytes) return false;
    const std::int64_t target = base + offset;
    if (target < 0 || target > kMaxLibraryBytes) return false;
    if (target > slot.record.capacity) {
        error = ensureCapacity(view, slot, target);
        if (error != 0) return false;
    }
    slot.position = slot.record.dataOffset + target;
    return true;
}

bool setMemberSize(LibView& view, FileSlot& slot, std::int64_t n, const FileStamp& now,
                   std::uint32_t& error) noexcept {
    error = 0;
    if (n < 0 || n > kMaxLibraryBytes) return false;
    if (!hasWriteAccess(slot.openFlags)) {
        error = FERR_WRITE_DENIED;
        return false;
    }
    if (!locationValid(view, slot)) {
        error = FERR_LIBRARY_DAMAGED;
        return false;
    }
    const std::int64_t relative = slot.position - slot.record.dataOffset;
    error = ensureCapacity(view, slot, n);
    if (error != 0) return false;
    if (n > slot.record.size) {
        const std::int64_t from =
            static_cast<std::int64_t>(slot.record.dataOffset) + slot.record.size;
        const Status s = zeroRange(view, from, slot.record.dataOffset + n);
        if (s != Status::kOk) {
            error = errorFor(view, s);
            return false;
        }
    }
    if (n != slot.record.size) slot.record.stamp = now;
    slot.record.size = static_cast<std::int32_t>(n);
    slot.position = slot.record.dataOffset + relative;
    return true;
}

} // namespace trl
