// Library files: one disk file ("ZENTLIB 004", extension ".trl") that holds many named members.
// The file layer hands every path whose directory part ends in ".trl\" to these calls; a member
// then behaves like an ordinary file in its FileSlot.
#pragma once

#include "../file_types.h"

#include <cstdint>

// Opaque for the file layer; a FileSlot that holds a member refers to one of the 5 cached ones.
struct LibraryDescriptor;
// The directory search record of the file layer; libFindNext keeps its library cursor in it.
struct FindRecord;

// Parameters of a new library made by libCreateDefault.
inline constexpr int kLibDefaultMaxNameLength = 36;
inline constexpr int kLibDefaultEntriesPerBlock = 32;
inline constexpr int kLibDefaultSlack = 512;
inline constexpr int kLibDefaultBucketCount = 3;
inline constexpr int kLibDescriptorCount = 5;

// memberSeek origins.
inline constexpr int kLibSeekStart = kSeekStart;
inline constexpr int kLibSeekCurrent = kSeekCurrent;
inline constexpr int kLibSeekEnd = kSeekEnd;

// libFindNext results.
inline constexpr int kLibFindOk = 0;
inline constexpr int kLibFindNoMore = 18;
inline constexpr int kLibFindReadFailed = 30;

// Not among the file layer's codes: a library whose structure cannot be trusted (offsets outside
// the file, a loop in a chain, sizes beyond the file). Same application bit as the others.
inline constexpr std::uint32_t FERR_LIBRARY_DAMAGED = 0x200003F9u;
// A file under a library's name that is not a library (no "ZENTLIB 004" at its start, e.g. one
// left empty or zeroed by a creation older than the one that builds under another name): a member
// path through it can be neither a member nor a disk file.
inline constexpr std::uint32_t FERR_NOT_LIBRARY = 0x200003FAu;
// libRepair refused: some open of the library (any process, or a member open in this one)
// still exists, and its marks and half-written regions cannot be told from leftovers.
inline constexpr std::uint32_t FERR_LIBRARY_IN_USE = 0x200003FBu;

// 0 on success, non-zero on failure (any file of that name exists, or it cannot be created); the
// reason is in lastFileError (FERR_NOT_LIBRARY when the existing file is not a library). The
// library is built under a temporary name in its folder, flushed, and renamed into place, so its
// name never shows a library that is not complete.
[[nodiscard]] int libCreate(const wchar_t* path, int maxNameLength, int entriesPerBlock, int slack,
                            int bucketCount) noexcept;
[[nodiscard]] int libCreateDefault(const wchar_t* path) noexcept;

// The cached descriptor of the library at path (opened and cached when needed), or nullptr with
// the reason in lastFileError (FERR_NOT_LIBRARY for a file that is not a library).
[[nodiscard]] LibraryDescriptor* libOpen(const wchar_t* path) noexcept;
// 1 when the descriptor was in use with no open member and has been closed, else 0.
int libRelease(LibraryDescriptor* lib) noexcept;
// Releases every cached library without open members; returns how many were closed.
int libReleaseAll() noexcept;

// Capacity given to a new member; returns the previous value. Values below 12 are stored as 12.
int setDefaultMemberSize(int n) noexcept;

// When this process puts what it wrote into a library on the disk: after every close of a write
// open and every deletion (one disk flush each; the default), or only once its writing session
// ends (the library released, evicted from the cache, or the process ending normally).
inline constexpr int kLibFlushWhenReleased = 0;
inline constexpr int kLibFlushAfterEachWriter = 1;
// Returns the previous mode; other values leave it as it is.
int setLibraryFlushMode(int mode) noexcept;

// What libRepair found and did.
struct LibRepairReport {
    int entriesCleared = 0;         // entries whose marks of dead opens were dropped
    std::int64_t bytesReturned = 0; // lost bytes that are free again
    int freeRegions = 0;            // regions on the rebuilt free list
};
// Repairs what killed writers leave in the library at path: lost regions go back to the free
// list and entries still marked open (for writing, or with share counts) are cleared; the result
// is flushed. Only while no process has the library open, this one included (a cached library
// without open members is released first): otherwise FERR_LIBRARY_IN_USE and nothing changes.
// FERR_LIBRARY_DAMAGED, with nothing changed, when directory blocks or members overlap. True on
// success, else lastFileError says why.
[[nodiscard]] bool libRepair(const wchar_t* path, LibRepairReport* report = nullptr) noexcept;

// Binds slot to the member name (created with FO_WRITE or FO_APPEND when missing); the slot then
// holds what its close needs. On false lastFileError says why and the slot is left unbound.
[[nodiscard]] bool memberOpen(LibraryDescriptor* lib, FileSlot& slot, const wchar_t* name,
                              unsigned flags) noexcept;
// Writes the slot's MemberRecord back into the entry, drops its share counts and write lock and
// unbinds the slot, whatever the write did. False (reason in lastFileError) when the entry could
// not take what this open changed, e.g. in a library opened read-only.
bool memberClose(FileSlot& slot) noexcept;
// Bytes read (0 at the end or on failure).
[[nodiscard]] int memberRead(FileSlot& slot, void* buffer, int n) noexcept;
// Bytes written (0 when growth fails or the slot has no write access).
[[nodiscard]] int memberWrite(FileSlot& slot, const void* buffer, int n) noexcept;
[[nodiscard]] bool memberSeek(FileSlot& slot, int origin, std::int64_t offset) noexcept;
// Sets the member's length; the slot position is left where it was.
[[nodiscard]] bool memberSetSize(FileSlot& slot, std::int64_t n) noexcept;
// Deletes the member name: marks its entry free and frees its region, under the write lock and by
// the rules of a write open. A missing member is FERR_NOT_FOUND and nothing is created or written.
// True on success, else lastFileError says why.
bool memberDelete(LibraryDescriptor* lib, const wchar_t* name) noexcept;

// Library side of the directory search: starts a search of lib for pattern (name with extension,
// wildcards allowed) and fetches the first result into record, as libFindNext does.
[[nodiscard]] int libFindFirst(LibraryDescriptor* lib, const wchar_t* pattern,
                               unsigned searchAttributes, FindRecord& record) noexcept;
// 0 (a result is in record), 18 (no more members) or 30 (read failure).
[[nodiscard]] int libFindNext(FindRecord& record) noexcept;

// Facts the file layer needs about a cached library.
[[nodiscard]] int libMaxNameLength(const LibraryDescriptor* lib) noexcept;
[[nodiscard]] bool libIsReadOnly(const LibraryDescriptor* lib) noexcept;
[[nodiscard]] const wchar_t* libPath(const LibraryDescriptor* lib) noexcept;
