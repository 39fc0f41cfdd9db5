// The free list of a library file: allocation of data regions (best fit, growth into the region
// behind a member, splitting) and freeing with joining of neighbours. The list is walked only
// forward, in ascending offsets, and every record is checked against the file before use.
#pragma once

#include "lib_directory.h"

#include <cstdint>

namespace trl {

struct Grant {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

// The free region record at `offset`; damaged unless the region lies in the file at or after
// `notBefore` and its successor lies wholly behind it, which keeps every walk of the list forward.
Status readFreeRegion(LibView& view, std::int64_t offset, std::int64_t notBefore,
                      FreeRecord& record) noexcept;

// A region of at least `request` bytes (requests below 12 count as 12); what is left of the chosen
// region stays free only when it exceeds the slack and can hold a free record. With `member`, the
// free region right behind it is preferred and the grant then starts at the member's own offset.
// When nothing fits the file is extended; diskFull then means the grant is shorter than asked.
Status regionAlloc(LibView& view, const MemberRecord* member, std::int64_t request,
                   Grant& grant) noexcept;

// Puts a region back into the list and joins it with adjacent free neighbours. Regions shorter
// than a free record are dropped; a region overlapping free space is refused as damage.
Status regionFree(LibView& view, std::int64_t offset, std::int64_t length) noexcept;

} // namespace trl
