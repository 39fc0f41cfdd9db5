// Repair of what an interrupted writer leaves in a library: entries still marked open (for
// writing, or with share counts of opens that ended with their process) and regions that belong
// to no member and no free region. Only while no process has the library open: the marks of a live
// open and a region a live writer is filling look exactly like the leftovers of a dead one.
#pragma once

#include "lib_directory.h"

#include <cstdint>

namespace trl {

struct RepairReport {
    int entriesCleared = 0;         // in-use entries whose open marks were dropped
    std::int64_t bytesReturned = 0; // bytes of lost space that became free again
    int freeRegions = 0;            // regions on the free list afterwards
};

// Rebuilds the free list as every gap between header, bucket table, directory blocks and member
// regions (gaps shorter than a free record stay lost, as always) and clears the open marks of
// every in-use entry. The old free list is not trusted, so a broken one is replaced too. Entries
// are fixed first and the free head is written last, so an interrupted repair leaves a library
// the next repair still accepts. damaged, with nothing written, when directory blocks or member
// regions overlap or lie outside the file: which of two owners is right cannot be known.
Status repairLibrary(LibView& view, RepairReport& report) noexcept;

} // namespace trl
