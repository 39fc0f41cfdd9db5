// The Win32 side of library files: the table of 5 cached library descriptors (each with its file
// as a ByteStore) and OEM name conversion.
#pragma once

#include "../../../platform/win32/unique_handle.h"
#include "lib_durability.h"
#include "lib_file_store.h"
#include "lib_member_core.h"
#include "library.h"

namespace trl {

// Name in the OEM code page; longer than 37 bytes gives length 38 ("too long", never stored).
// False when the name is empty or holds a character the code page cannot represent.
bool toOemName(const wchar_t* name, OemName& out) noexcept;
// Stored 8-bit name to wide characters, NUL-terminated within `capacity`.
void fromOemName(const std::uint8_t* bytes, std::size_t length, wchar_t* out,
                 std::size_t capacity) noexcept;
FileStamp localStamp() noexcept;
// Capacity of a new member (setDefaultMemberSize).
int defaultMemberSize() noexcept;
// When this process flushes the libraries it wrote (setLibraryFlushMode).
FlushMode flushMode() noexcept;

} // namespace trl

struct LibraryDescriptor {
    plwin::UniqueFile file;
    trl::FileStore store;
    trl::Layout layout;
    std::uint8_t ageCounter = 0;
    std::uint8_t openCount = 0;
    wchar_t path[kFullPathChars] = {};
    bool inUse = false;
    bool readOnly = false;
    bool writeLocked = false;     // an open or a deletion here holds the library's write lock
    trl::LayoutGuard layoutGuard; // the layout last found sound, so writers skip the full check
    trl::WriteSession session;    // what this process wrote and has not yet flushed

    // One operation's view, with the file length read now.
    trl::LibView view() noexcept { return trl::LibView{store, layout, 0}; }
};

namespace trl {

// The descriptor when `lib` is one of the cached, in-use ones; nullptr otherwise.
LibraryDescriptor* checkedLibrary(const LibraryDescriptor* lib) noexcept;
// The normalised full path of a library path; false when it has none or it is too long.
bool libraryFullPath(const wchar_t* path, wchar_t (&out)[kFullPathChars]) noexcept;
// The in-use descriptor of the library at a normalised full path, nullptr when none is cached.
LibraryDescriptor* cachedLibrary(const wchar_t* fullPath) noexcept;
// Whether the file's first bytes are a library header; false with lastFileError set otherwise
// (FERR_NOT_LIBRARY, or the system's reason when they cannot be read). Fills `layout` (invalid
// for a header cut short, which every member operation then reports as damaged).
bool readLibraryHeader(HANDLE file, Layout& layout) noexcept;

} // namespace trl
