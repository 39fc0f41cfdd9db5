// The whole-library check that comes before any change: header and bucket table, directory
// blocks, member regions and free regions must each own their bytes alone. Individual offsets are
// checked where they are read; only this check sees two structures claiming the same bytes, which
// would let a member's write land in the directory, the free list or another member.
#pragma once

#include "lib_directory.h"

#include <cstdint>

namespace trl {

// damaged when any two of the library's structures share a byte, or any of them cannot be read;
// noMemory when the regions cannot be held. Reads every directory block once and the free list
// once; the work is O(n log n) in the number of regions, whatever the file holds.
Status checkLayout(LibView& view) noexcept;

// What a library looked like when it was last known sound: a digest of its length, bucket table
// and free list. Every change of the layout by a writer changes one of them (a region taken or
// given back changes the free list or the length), while opening, writing within capacity and
// closing do not, so a matching digest lets a writer skip the full check.
struct LayoutGuard {
    bool known = false;
    std::uint64_t digest = 0;
};

// Before a writer changes anything: the full check unless `guard` holds the digest the library
// still has. Without a guard the full check always runs.
Status guardLayout(LibView& view, LayoutGuard* guard) noexcept;

// After this process's own writer is done (its changes keep the layout sound): the digest of the
// library as it is now, so the next writer here need not check again.
void rememberLayout(LibView& view, LayoutGuard* guard) noexcept;

} // namespace trl
