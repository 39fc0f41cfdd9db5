// Overlap check of a library's structures and the digest that spares writers repeating it.
#include "lib_check.h"

#include "lib_freelist.h"

#include <algorithm>
#include <new>
#include <vector>

namespace trl {
namespace {

// Proves that no two structures of a library file claim the same bytes, and remembers a digest so
// that the proof is not repeated without need. checkLayout gathers the header with its bucket
// table, the directory blocks, the member regions and the free regions as spans, sorts them and
// looks for overlaps. guardLayout runs it only when the digest differs from the one in the
// LayoutGuard. After changing the file itself, a writer calls rememberLayout to bring that digest
// up to date.
constexpr int kChunkEntries = 32;

struct Span {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

#define TRL_TRY(expr)                                                                              \
    do {                                                                                           \
        const Status trlStatus = (expr);                                                           \
        if (trlStatus != Status::kOk) return trlStatus;                                            \
    } while (0)

// Every directory block of every chain and the region of every member in use.
Status collectDirectory(LibView& view, std::vector<Span>& spans) {
    const Layout& layout = view.layout;
    const int perBlock = layout.params.entriesPerBlock;
    // Each bucket has a block of its own; a table claiming more than the file holds is damage.
    if (layout.params.bucketCount * layout.blockBytes > view.fileSize - layout.tableEnd)
        return Status::kDamaged;
    std::int64_t blockBytesSeen = 0;
    std::uint8_t chunk[kChunkEntries * kEntryBytes];
    for (int bucket = 0; bucket < layout.params.bucketCount; ++bucket) {
        std::int64_t block = 0;
        TRL_TRY(chainHead(view, bucket, block));
        while (block != 0) {
            // Chains that share blocks would be walked once per bucket; more block bytes than the
            // file has means a block is shared, and the walk stops there.
            blockBytesSeen += layout.blockBytes;
            if (blockBytesSeen > view.fileSize) return Status::kDamaged;
            spans.push_back(Span{block, block + layout.blockBytes});
            for (int first = 0; first < perBlock; first += kChunkEntries) {
                const int count = std::min(kChunkEntries, perBlock - first);
                const std::int64_t at = block + static_cast<std::int64_t>(first) * kEntryBytes;
                if (!view.store.readAt(at, chunk, static_cast<std::size_t>(count) * kEntryBytes))
                    return Status::kIoFailed;
                for (int i = 0; i < count; ++i) {
                    const std::uint8_t* raw = chunk + i * kEntryBytes;
                    if (!(get16(raw + kEntryAttributesOffset) & A_IN_USE)) continue;
                    const MemberRecord r = decodeRecord(raw + kRecordOffset);
                    if (!recordInFile(view, r)) return Status::kDamaged;
                    if (r.capacity > 0)
                        spans.push_back(Span{r.dataOffset,
                                             static_cast<std::int64_t>(r.dataOffset) + r.capacity});
                }
            }
            TRL_TRY(nextBlock(view, block, block));
        }
    }
    return Status::kOk;
}

Status collectFreeList(LibView& view, std::vector<Span>& spans) {
    std::int32_t head = 0;
    TRL_TRY(readFreeHead(view, head));
    std::int64_t notBefore = view.layout.tableEnd;
    for (std::int64_t at = head; at != 0;) {
        FreeRecord r;
        TRL_TRY(readFreeRegion(view, at, notBefore, r));
        spans.push_back(Span{at, at + r.length});
        notBefore = at + r.length;
        at = r.next;
    }
    return Status::kOk;
}

// FNV-1a over the little-endian bytes of each value.
struct Digest {
    std::uint64_t value = 0xCBF29CE484222325ull;
    void add(std::int64_t v) noexcept {
        // Each value feeds in eight bytes, lowest first, whatever its original width, so
        // neighbouring values cannot run together.
        for (int i = 0; i < 8; ++i) {
            value ^= static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
            value *= 0x100000001B3ull;
        }
    }
};

Status layoutDigest(LibView& view, std::uint64_t& digest) noexcept {
    Digest d;
    d.add(view.fileSize);
    std::uint8_t table[1024];
    for (std::int64_t at = kHeaderBytes; at < view.layout.tableEnd;) {
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(sizeof table, view.layout.tableEnd - at));
        if (!view.store.readAt(at, table, n)) return Status::kIoFailed;
        for (std::size_t i = 0; i + 4 <= n; i += 4) d.add(get32(table + i));
        at += static_cast<std::int64_t>(n);
    }
    std::int32_t head = 0;
    TRL_TRY(readFreeHead(view, head));
    d.add(head);
    std::int64_t notBefore = view.layout.tableEnd;
    for (std::int64_t at = head; at != 0;) {
        FreeRecord r;
        TRL_TRY(readFreeRegion(view, at, notBefore, r));
        d.add(r.next);
        d.add(r.length);
        notBefore = at + r.length;
        at = r.next;
    }
    digest = d.value;
    return Status::kOk;
}

} // namespace

Status checkLayout(LibView& view) noexcept {
    std::vector<Span> spans;
    try {
        spans.push_back(Span{0, view.layout.tableEnd});
        TRL_TRY(collectDirectory(view, spans));
        TRL_TRY(collectFreeList(view, spans));
    } catch (const std::bad_alloc&) {
        return Status::kNoMemory;
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    std::int64_t reach = 0;
    for (const Span& s : spans) {
        if (s.start < reach) return Status::kDamaged;
        reach = s.end;
    }
    return Status::kOk;
}

Status guardLayout(LibView& view, LayoutGuard* guard) noexcept {
    std::uint64_t digest = 0;
    if (guard) {
        TRL_TRY(layoutDigest(view, digest));
        if (guard->known && guard->digest == digest) return Status::kOk;
        guard->known = false;
    }
    TRL_TRY(checkLayout(view));
    if (guard) *guard = LayoutGuard{true, digest};
    return Status::kOk;
}

void rememberLayout(LibView& view, LayoutGuard* guard) noexcept {
    if (!guard || !guard->known) return;
    view.fileSize = view.store.size();
    std::uint64_t digest = 0;
    if (view.fileSize >= 0 && layoutDigest(view, digest) == Status::kOk)
        guard->digest = digest;
    else
        guard->known = false;
}

} // namespace trl

#undef TRL_TRY
