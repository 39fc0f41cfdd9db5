// Member operations on a library image, without any system call: lookup with the access rules,
// creation, the merging close, deletion, growth, reading, writing, positioning and sizing. The
// Win32 side adds the cache of open libraries, the write lock and name conversion.
#pragma once

#include "lib_check.h"
#include "lib_directory.h"
#include "lib_freelist.h"

#include <cstdint>

namespace trl {

// What a close needs to know about its open; the file layer keeps it in the slot of the open.
using OpenState = ::MemberOpenState;
static_assert(sizeof(OpenState::name) == kNameBytes);

// Error code of the file layer for a format status (ioFailed: the store's own error).
std::uint32_t errorFor(const LibView& view, Status status) noexcept;

bool hasWriteAccess(std::uint16_t flags) noexcept;

// Binds slot to the member `name`, creating it when the flags allow. A name longer than the
// library's maximum is never stored cut (a cut name would not be found again): lookup finds
// nothing and creation is refused. Returns 0 or the file layer's error code. The caller holds the
// write lock when the flags ask for writing; a write open is refused with FERR_LIBRARY_DAMAGED
// unless the library's structures own their bytes alone (guardLayout with `guard`).
std::uint32_t openMember(LibView& view, const OemName& name, std::uint16_t flags,
                         int defaultMemberSize, bool readOnlyLibrary, FileSlot& slot,
                         OpenState& state, LayoutGuard* guard = nullptr) noexcept;

// Merges the slot's record into the entry as it is now: fields this open changed win, everything
// else (another open's size or location, their counters) stays. Then drops this open's counts.
// In a read-only library nothing is written: FERR_READ_ONLY when this open changed something
// the entry would have to take, else 0.
std::uint32_t closeMember(LibView& view, FileSlot& slot, const OpenState& state,
                          bool readOnlyLibrary) noexcept;

// Deletion: marks the entry free, then returns its region to the free list.
std::uint32_t releaseMember(LibView& view, FileSlot& slot, const OpenState& state) noexcept;

// Deletion by name, under the write lock: an open with FO_WRITE | FO_TEXT and its release, so the
// member must pass the rules of a write open and its entry ends with A_TEXT set. Only an existing
// member: FERR_NOT_FOUND when there is none. Creates nothing and changes nothing on failure.
std::uint32_t deleteMember(LibView& view, const OemName& name,
                           LayoutGuard* guard = nullptr) noexcept;

// For an open without write access: takes over the member's location and size from its entry as
// it is now, since a writer (in this process or another) may have moved the member while growing
// it and given the old region to someone else. The slot keeps its place relative to the member's
// start. FERR_NOT_FOUND when the entry no longer holds this member (deleted meanwhile).
std::uint32_t followMember(LibView& view, FileSlot& slot, OpenState& state) noexcept;

// memberRead for any open: a reader follows the member before reading and checks afterwards that
// it was not moved during the read, reading again at the new place when it was.
std::int64_t readFollowing(LibView& view, FileSlot& slot, OpenState& state, void* buffer,
                           std::int64_t n, std::uint32_t& error) noexcept;

// Reads up to n bytes of the member at the slot position; -1 on failure (error code in `error`).
std::int64_t readMember(LibView& view, FileSlot& slot, void* buffer, std::int64_t n,
                        std::uint32_t& error) noexcept;
std::int64_t writeMember(LibView& view, FileSlot& slot, const void* buffer, std::int64_t n,
                         const FileStamp& now, std::uint32_t& error) noexcept;
bool seekMember(LibView& view, FileSlot& slot, int origin, std::int64_t offset,
                std::uint32_t& error) noexcept;
bool setMemberSize(LibView& view, FileSlot& slot, std::int64_t n, const FileStamp& now,
                   std::uint32_t& error) noexcept;

} // namespace trl
