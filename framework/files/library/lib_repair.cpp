// Rebuilding a library's free list from its directory and dropping stale open marks.
#include "lib_repair.h"

#include "lib_freelist.h"

#include <algorithm>
#include <new>
#include <vector>

namespace trl {
namespace {

// Half-open byte range: end is the first byte after it, so two spans that touch do not overlap.
struct Span {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

constexpr std::uint16_t kOpenMark = A_OPEN_WRITE;

bool hasOpenMarks(const MemberRecord& r) noexcept {
    return (r.attributes & kOpenMark) || r.denyReadCount != 0 || r.denyWriteCount != 0;
}

// Every directory block, every in-use member's region and the positions of entries to clear.
Status collectOwned(LibView& view, std::vector<Span>& owned, std::vector<std::int64_t>& stale) {
    const Layout& layout = view.layout;
    std::int64_t blockBytesSeen = 0;
    for (int bucket = 0; bucket < layout.params.bucketCount; ++bucket) {
        std::int64_t block = 0;
        if (const Status s = chainHead(view, bucket, block); s != Status::kOk) return s;
        while (block != 0) {
            // Distinct blocks cannot add up to more than the file, so this running total, kept
            // across all buckets, also ends a chain that loops back on itself.
            blockBytesSeen += layout.blockBytes;
            if (blockBytesSeen > view.fileSize) return Status::kDamaged; // blocks shared by chains
            // Growing the vectors may throw; repairLibrary catches that and returns kNoMemory.
            owned.push_back(Span{block, block + layout.blockBytes});
            for (int i = 0; i < layout.params.entriesPerBlock; ++i) {
                const std::int64_t position = block + static_cast<std::int64_t>(i) * kEntryBytes;
                DirEntry entry;
                if (const Status s = readEntry(view, position, entry); s != Status::kOk) return s;
                const MemberRecord& r = entry.record;
                if (!(r.attributes & A_IN_USE)) continue;
                if (!recordInFile(view, r)) return Status::kDamaged;
                // A member without capacity owns no bytes, and an empty span lying inside another
                // would be taken for an overlap later.
                if (r.capacity > 0)
                    owned.push_back(
                        Span{r.dataOffset, static_cast<std::int64_t>(r.dataOffset) + r.capacity});
                if (hasOpenMarks(r)) stale.push_back(position);
            }
            if (const Status s = nextBlock(view, block, block); s != Status::kOk) return s;
        }
    }
    return Status::kOk;
}

// Free bytes the old list accounts for; 0 when it cannot be walked.
std::int64_t listedFreeBytes(LibView& view) noexcept {
    // The result only feeds the report. A list that breaks off counts as 0, so every rebuilt gap
    // then shows up as returned.
    std::int32_t head = 0;
    if (readFreeHead(view, head) != Status::kOk) return 0;
    std::int64_t total = 0, notBefore = view.layout.tableEnd;
    for (std::int64_t at = head; at != 0;) {
        FreeRecord r;
        if (readFreeRegion(view, at, notBefore, r) != Status::kOk) return 0;
        total += r.length;
        // The end of this region becomes the lower bound handed over for the next one.
        notBefore = at + r.length;
        at = r.next;
    }
    return total;
}

Status writeFree(LibView& view, std::int64_t at, const FreeRecord& record) noexcept {
    std::uint8_t raw[kFreeRecordBytes];
    encodeFree(record, raw);
    return view.store.writeAt(at, raw, sizeof raw) == sizeof raw ? Status::kOk : Status::kIoFailed;
}

} // namespace

Status repairLibrary(LibView& view, RepairReport& report) noexcept {
    report = RepairReport{};
    std::vector<Span> owned, gaps;
    std::vector<std::int64_t> stale;
    try {
        // Header and bucket table count as owned from byte 0, so a block or member reaching into
        // them fails the overlap check.
        owned.push_back(Span{0, view.layout.tableEnd});
        if (const Status s = collectOwned(view, owned, stale); s != Status::kOk) return s;
        // Once sorted by start, each span needs comparing only with the end of the one before it.
        std::sort(owned.begin(), owned.end(),
                  [](const Span& a, const Span& b) { return a.start < b.start; });
        std::int64_t reach = 0;
        for (const Span& s : owned) {
            if (s.start < reach) return Status::kDamaged;
            // With reach at 1000 and the next span starting at 1600, the gap is 1000 to 1600, kept
            // if those 600 bytes can hold a free record.
            if (s.start - reach >= kFreeRecordBytes) gaps.push_back(Span{reach, s.start});
            reach = s.end;
        }
        if (view.fileSize - reach >= kFreeRecordBytes) gaps.push_back(Span{reach, view.fileSize});
    } catch (const std::bad_alloc&) {
        return Status::kNoMemory;
    }
    // Must be measured before the writes below, since new free records and the new head replace
    // the old list.
    const std::int64_t freeBefore = listedFreeBytes(view);

    for (const std::int64_t position : stale) {
        DirEntry entry;
        if (const Status s = readEntry(view, position, entry); s != Status::kOk) return s;
        entry.record.attributes &= static_cast<std::uint16_t>(~kOpenMark);
        entry.record.denyReadCount = 0;
        entry.record.denyWriteCount = 0;
        if (const Status s = writeShareFields(view, position, entry.record); s != Status::kOk)
            return s;
        ++report.entriesCleared;
    }
    std::int64_t freeAfter = 0;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        // Fields are next start, length and previous start, 0 at either end. For gaps at 1000,
        // 5000 and 9000, the middle record gets next 9000 and previous 1000.
        const FreeRecord record{i + 1 < gaps.size() ? static_cast<std::int32_t>(gaps[i + 1].start)
                                                    : 0,
                                static_cast<std::int32_t>(gaps[i].end - gaps[i].start),
                                i > 0 ? static_cast<std::int32_t>(gaps[i - 1].start) : 0};
        if (const Status s = writeFree(view, gaps[i].start, record); s != Status::kOk) return s;
        freeAfter += record.length;
    }
    const Status s =
        writeFreeHead(view, gaps.empty() ? 0 : static_cast<std::int32_t>(gaps.front().start));
    if (s != Status::kOk) return s;
    report.freeRegions = static_cast<int>(gaps.size());
    // A wrong old list can claim more than the gaps hold: 4000 before and 10000 after gives 6000,
    // but 12000 before gives 0 instead of a negative count.
    report.bytesReturned = std::max<std::int64_t>(0, freeAfter - freeBefore);
    return Status::kOk;
}

} // namespace trl
