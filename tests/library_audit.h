// An independent look at a library file's bytes, written from the format alone and sharing no
// code with the library: what a killed or cut-off writer may leave (lost regions, entries still
// marked open, stale back links of the free list) and what must never be (overlapping structures).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace library_test {

struct LibraryAudit {
    bool walkable = true;       // every offset inside the file, every chain finite
    int overlaps = 0;           // structures sharing bytes
    std::int64_t lostBytes = 0; // in gaps of at least 12 bytes that no structure owns
    int openMarks = 0;          // in-use entries marked open for writing or with share counts
    int staleBackLinks = 0;     // free regions whose previous field is wrong
    int members = 0;
    bool clean() const {
        return walkable && overlaps == 0 && lostBytes == 0 && openMarks == 0 && staleBackLinks == 0;
    }
};

inline LibraryAudit auditLibrary(const std::vector<std::uint8_t>& b) {
    LibraryAudit a;
    const auto size = static_cast<std::int64_t>(b.size());
    const auto u16 = [&](std::int64_t at) { return b[at] | (b[at + 1] << 8); };
    const auto u32 = [&](std::int64_t at) -> std::int64_t {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
               (static_cast<std::int64_t>(b[at + 3]) << 24);
    };
    if (size < 30) return a.walkable = false, a;
    const int perBlock = u16(24), buckets = u16(28);
    const std::int64_t tableEnd = 30 + (buckets >= 2 ? 4 * buckets : 0);
    const std::int64_t blockBytes = perBlock * 66 + 4;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans{{0, tableEnd}}; // start, end
    for (int bucket = 0; bucket < std::max(buckets, 1) && a.walkable; ++bucket) {
        std::int64_t block = buckets >= 2 ? u32(30 + 4 * bucket) : 30;
        for (int hops = 0; block != 0; ++hops) {
            if (block < tableEnd || block + blockBytes > size || hops > size / blockBytes) {
                a.walkable = false;
                break;
            }
            spans.emplace_back(block, block + blockBytes);
            for (int i = 0; i < perBlock; ++i) {
                const std::int64_t e = block + 66 * i;
                if (!(u16(e + 60) & 0x0002)) continue;
                ++a.members;
                if ((u16(e + 60) & 0x0001) || u16(e + 62) || u16(e + 64)) ++a.openMarks;
                const std::int64_t at = u32(e + 38), capacity = u32(e + 46);
                if (at < 0 || capacity < 0 || at + capacity > size) a.walkable = false;
                if (capacity > 0) spans.emplace_back(at, at + capacity);
            }
            block = u32(block + blockBytes - 4);
        }
    }
    std::int64_t previous = 0;
    for (std::int64_t at = u32(14), hops = 0; at != 0 && a.walkable; ++hops) {
        if (at < tableEnd || at + 12 > size || hops > size / 12) {
            a.walkable = false;
            break;
        }
        const std::int64_t length = u32(at + 4);
        if (length < 12 || at + length > size) {
            a.walkable = false;
            break;
        }
        if (u32(at + 8) != previous) ++a.staleBackLinks;
        spans.emplace_back(at, at + length);
        previous = at;
        at = u32(at);
    }
    std::sort(spans.begin(), spans.end());
    std::int64_t reach = 0;
    for (const auto& [start, end] : spans) {
        if (start < reach) ++a.overlaps;
        if (start - reach >= 12) a.lostBytes += start - reach;
        reach = std::max(reach, end);
    }
    if (size - reach >= 12) a.lostBytes += size - reach;
    return a;
}

} // namespace library_test
