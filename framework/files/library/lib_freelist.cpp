// Free-list arithmetic. Writes are ordered so that the list read forward from the header is
// consistent after every single write: a region is unlinked before its bytes change, a new record
// is complete before anything points at it, and a join shortens the chain before it grows the
// length. An interrupted update can lose a region, never hand one out twice. The previous-region
// fields are kept up to date for other readers but never trusted for walking.
#include "lib_freelist.h"

#include <algorithm>
#include <limits>

namespace trl {
namespace {

Status write32(LibView& view, std::int64_t offset, std::int64_t value) noexcept {
    if (offset < 0 || offset + 4 > view.fileSize) return Status::kDamaged;
    std::uint8_t raw[4];
    put32(raw, static_cast<std::int32_t>(value));
    return view.store.writeAt(offset, raw, 4) == 4 ? Status::kOk : Status::kIoFailed;
}

// The next field of region `owner`, or the header's free head when owner is 0.
Status setNext(LibView& view, std::int64_t owner, std::int64_t value) noexcept {
    return owner == 0 ? writeFreeHead(view, static_cast<std::int32_t>(value))
                      : write32(view, owner, value);
}

Status setPrevious(LibView& view, std::int64_t region, std::int64_t value) noexcept {
    return region == 0 ? Status::kOk : write32(view, region + 8, value);
}

Status setLength(LibView& view, std::int64_t region, std::int64_t value) noexcept {
    return write32(view, region + 4, value);
}

Status writeRecordAt(LibView& view, std::int64_t offset, const FreeRecord& record) noexcept {
    if (offset < view.layout.tableEnd || offset + kFreeRecordBytes > view.fileSize)
        return Status::kDamaged;
    std::uint8_t raw[kFreeRecordBytes];
    encodeFree(record, raw);
    return view.store.writeAt(offset, raw, kFreeRecordBytes) == kFreeRecordBytes
               ? Status::kOk
               : Status::kIoFailed;
}

// Region `r` at `offset` swallows its successor `s`.
Status join(LibView& view, std::int64_t offset, FreeRecord& r, const FreeRecord& s) noexcept {
    Status st = setNext(view, offset, s.next);
    if (st == Status::kOk)
        st = setLength(view, offset, static_cast<std::int64_t>(r.length) + s.length);
    if (st == Status::kOk) st = setPrevious(view, s.next, offset);
    if (st == Status::kOk) {
        r.next = s.next;
        r.length += s.length;
    }
    return st;
}

#define TRL_TRY(expr)                                                                              \
    do {                                                                                           \
        const Status trlStatus = (expr);                                                           \
        if (trlStatus != Status::kOk) return trlStatus;                                            \
    } while (0)

} // namespace

Status readFreeRegion(LibView& view, std::int64_t offset, std::int64_t notBefore,
                      FreeRecord& record) noexcept {
    if (offset < view.layout.tableEnd || offset < notBefore ||
        offset + kFreeRecordBytes > view.fileSize)
        return Status::kDamaged;
    std::uint8_t raw[kFreeRecordBytes];
    if (!view.store.readAt(offset, raw, kFreeRecordBytes)) return Status::kIoFailed;
    record = decodeFree(raw);
    if (record.length < kFreeRecordBytes || offset + record.length > view.fileSize)
        return Status::kDamaged;
    if (record.next != 0 && record.next < offset + record.length) return Status::kDamaged;
    return Status::kOk;
}

Status regionAlloc(LibView& view, const MemberRecord* member, std::int64_t request,
                   Grant& grant) noexcept {
    grant = Grant{};
    request = std::max<std::int64_t>(request, kFreeRecordBytes);
    if (request > kMaxLibraryBytes) return Status::kDiskFull;
    std::int32_t head = 0;
    TRL_TRY(readFreeHead(view, head));

    bool found = false;
    std::int64_t chosenPrevious = 0, start = 0, length = 0;
    FreeRecord chosenRecord;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    std::int64_t previous = 0, notBefore = view.layout.tableEnd;
    for (std::int64_t at = head; at != 0;) {
        FreeRecord r;
        TRL_TRY(readFreeRegion(view, at, notBefore, r));
        if (member && request > member->capacity &&
            at == static_cast<std::int64_t>(member->dataOffset) + member->capacity &&
            r.length >= request - member->capacity) {
            found = true;
            chosenPrevious = previous, chosenRecord = r;
            start = member->dataOffset;
            length = static_cast<std::int64_t>(member->capacity) + r.length;
            break;
        }
        if (r.length >= request && r.length <= best) {
            found = true;
            best = r.length;
            chosenPrevious = previous, chosenRecord = r;
            start = at;
            length = r.length;
            if (r.length == request) break;
        }
        previous = at;
        notBefore = at + r.length;
        at = r.next;
    }

    if (!found) {
        grant.start = view.fileSize;
        const Status s = appendZeros(view, request, grant.length);
        return s;
    }

    // Unlink first: until the remainder is linked in, the region is merely lost.
    TRL_TRY(setNext(view, chosenPrevious, chosenRecord.next));
    TRL_TRY(setPrevious(view, chosenRecord.next, chosenPrevious));
    const std::int64_t remainder = length - request;
    // The remainder's record lies right behind the grant; a remainder too short to hold it would
    // have the record written over whatever follows, whatever slack the library was made with.
    if (remainder >= kFreeRecordBytes && remainder > view.layout.params.slack) {
        const std::int64_t rest = start + request;
        TRL_TRY(writeRecordAt(view, rest,
                              FreeRecord{chosenRecord.next, static_cast<std::int32_t>(remainder),
                                         static_cast<std::int32_t>(chosenPrevious)}));
        TRL_TRY(setNext(view, chosenPrevious, rest));
        TRL_TRY(setPrevious(view, chosenRecord.next, rest));
    } else {
        request = length;
    }
    grant.start = start;
    grant.length = request;
    return Status::kOk;
}

Status regionFree(LibView& view, std::int64_t offset, std::int64_t length) noexcept {
    if (length < kFreeRecordBytes) return Status::kOk;
    if (offset < view.layout.tableEnd || offset + length > view.fileSize) return Status::kDamaged;
    std::int32_t head = 0;
    TRL_TRY(readFreeHead(view, head));

    std::int64_t previous = 0, next = head, notBefore = view.layout.tableEnd;
    FreeRecord previousRecord, nextRecord;
    while (next != 0) {
        FreeRecord r;
        TRL_TRY(readFreeRegion(view, next, notBefore, r));
        if (next >= offset) {
            nextRecord = r;
            break;
        }
        previous = next, previousRecord = r;
        notBefore = next + r.length;
        next = r.next;
    }
    // Freeing bytes that are already free would hand them out twice later.
    if (previous != 0 && previous + previousRecord.length > offset) return Status::kDamaged;
    if (next != 0 && offset + length > next) return Status::kDamaged;

    FreeRecord fresh{static_cast<std::int32_t>(next), static_cast<std::int32_t>(length),
                     static_cast<std::int32_t>(previous)};
    TRL_TRY(writeRecordAt(view, offset, fresh));
    TRL_TRY(setNext(view, previous, offset));
    TRL_TRY(setPrevious(view, next, offset));

    if (previous != 0 && previous + previousRecord.length == offset) {
        TRL_TRY(join(view, previous, previousRecord, fresh));
        if (next != 0 && previous + previousRecord.length == next)
            TRL_TRY(join(view, previous, previousRecord, nextRecord));
    } else if (next != 0 && offset + length == next) {
        TRL_TRY(join(view, offset, fresh, nextRecord));
    }
    return Status::kOk;
}

} // namespace trl

#undef TRL_TRY
