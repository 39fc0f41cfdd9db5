// Creating library files and the cache of 5 open libraries: lookup by normalised path, ageing,
// eviction of the least recently touched library without open members, release.
#include "lib_win32.h"

#include <cstring>

namespace {

// Keeps a fixed table of open library files, so that repeated calls on one library share a file
// handle, a decoded header and a layout guard. libOpen normalises the path, looks it up here and,
// on a miss, fills a slot from takeDescriptor through readHeader; touch then sets the ages that
// decide which library goes next. Other functions accept a descriptor pointer after checkedLibrary
// has matched it to a slot in use. Nothing here takes a lock, so a caller that goes on using a
// descriptor holds LayerLock across its calls, as fileDelete does.
LibraryDescriptor g_libraries[LIB_DESCRIPTOR_COUNT];
int g_defaultMemberSize = 1024;

constexpr std::uint8_t kFreshAge = 5;

void closeDescriptor(LibraryDescriptor& d) noexcept {
    d.store.allowView(false); // the view goes before the file it shows
    d.file.reset();
    d.store.handle = INVALID_HANDLE_VALUE;
    d.layout = trl::Layout{};
    d.ageCounter = 0;
    d.openCount = 0;
    d.path[0] = L'\0';
    d.inUse = false;
    d.readOnly = false;
    d.writeLocked = false;
    d.layoutGuard = trl::LayoutGuard{};
}

// Ages form a recency order: with A opened and then B, A drops to 4 while B gets 5. Libraries with
// open members do not age, and an age stops at 0.
void touch(LibraryDescriptor& touched) noexcept {
    for (LibraryDescriptor& d : g_libraries)
        if (&d != &touched && d.inUse && d.openCount == 0 && d.ageCounter > 0) --d.ageCounter;
    touched.ageCounter = kFreshAge;
}

// A free slot is used first; otherwise the lowest age loses, the earlier slot winning a tie. The
// result is null when every library has open members, because their slots hold the descriptors
// those opens still use.
LibraryDescriptor* takeDescriptor() noexcept {
    for (LibraryDescriptor& d : g_libraries)
        if (!d.inUse) return &d;
    LibraryDescriptor* oldest = nullptr;
    for (LibraryDescriptor& d : g_libraries)
        if (d.openCount == 0 && (!oldest || d.ageCounter < oldest->ageCounter)) oldest = &d;
    if (oldest) closeDescriptor(*oldest);
    return oldest;
}

bool fullPath(const wchar_t* path, wchar_t (&out)[kFullPathChars]) noexcept {
    if (!path || !*path) return false;
    const DWORD n = ::GetFullPathNameW(path, kFullPathChars, out, nullptr);
    // On success the count excludes the NUL; when the buffer is too small it is the size needed,
    // NUL included. Both zero and a count of kFullPathChars or more therefore mean there is no
    // usable path.
    return n != 0 && n < kFullPathChars;
}

HANDLE openShared(const wchar_t* path, DWORD access) noexcept {
    return ::CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads the header. On Windows a writer's lock on bytes 0..13 makes them unreadable for others;
// that lock is only ever taken on a library, so the magic then counts as seen.
bool readHeader(LibraryDescriptor& d) noexcept {
    std::uint8_t header[trl::kHeaderBytes] = {};
    OVERLAPPED o{};
    DWORD got = 0;
    if (::ReadFile(d.file.get(), header, sizeof header, &got, &o)) {
        if (got < trl::kMagicBytes || !trl::magicMatches(header)) return false;
        // A header cut short is still a library; every member operation reports it damaged.
        d.layout =
            got == sizeof header ? trl::makeLayout(trl::decodeParams(header)) : trl::Layout{};
        return true;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION) return false;
    // The second read starts just behind the magic, so header keeps zeros there and the magic is
    // not compared. If this part is also unreadable or short, the library still opens, with an
    // empty layout.
    o = OVERLAPPED{};
    o.Offset = trl::kMagicBytes;
    const DWORD rest = trl::kHeaderBytes - trl::kMagicBytes;
    if (!::ReadFile(d.file.get(), header + trl::kMagicBytes, rest, &got, &o) || got != rest) {
        d.layout = trl::Layout{};
        return true;
    }
    d.layout = trl::makeLayout(trl::decodeParams(header));
    return true;
}

} // namespace

namespace trl {

// Only addresses are compared, so a null or foreign pointer is never dereferenced. The address
// stands for the slot, not for the library that once filled it.
LibraryDescriptor* checkedLibrary(const LibraryDescriptor* lib) noexcept {
    for (LibraryDescriptor& d : g_libraries)
        if (&d == lib && d.inUse) return &d;
    return nullptr;
}

} // namespace trl

int libCreate(const wchar_t* path, int maxNameLength, int entriesPerBlock, int slack,
              int bucketCount) noexcept {
    // Bucket counts end up odd and at least 1: 16 becomes 17, while 0 and negative counts become
    // 1. The range check comes afterwards, so 32766 passes as 32767 and 32768 is refused.
    if (bucketCount % 2 == 0) ++bucketCount;
    if (bucketCount < 2) bucketCount = 1;
    if (maxNameLength < 1 || maxNameLength > trl::kLookupNameBytes || entriesPerBlock < 1 ||
        entriesPerBlock > 0xFFFF || slack < 0 || slack > 0xFFFF || bucketCount > 0x7FFF)
        return 1;
    wchar_t full[kFullPathChars];
    if (!fullPath(path, full)) return 1;
    if (plwin::UniqueFile existing{openShared(full, GENERIC_READ)}; existing) return 1;
    // CREATE_NEW keeps the existence check and the creation one step, so no other file is lost.
    plwin::UniqueFile file{::CreateFileW(full, GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (!file) return 1;

    trl::FileStore store;
    store.handle = file.get();
    const trl::Status s = trl::writeNewLibrary(
        store, trl::LibParams{maxNameLength, entriesPerBlock, slack, bucketCount});
    if (s != trl::Status::ok) {
        lastFileError = FERR_DISK_FULL;
        // The handle was opened without FILE_SHARE_DELETE, so it must be closed before the file
        // can be deleted.
        file.reset();
        ::DeleteFileW(full); // no half-made library is left to block the name
        return 1;
    }
    return 0;
}

int libCreateDefault(const wchar_t* path) noexcept {
    return libCreate(path, LIB_DEFAULT_MAX_NAME_LENGTH, LIB_DEFAULT_ENTRIES_PER_BLOCK,
                     LIB_DEFAULT_SLACK, LIB_DEFAULT_BUCKET_COUNT);
}

LibraryDescriptor* libOpen(const wchar_t* path) noexcept {
    wchar_t full[kFullPathChars];
    if (!fullPath(path, full)) return nullptr;
    for (LibraryDescriptor& d : g_libraries) {
        // Paths match without regard to case, and a hit keeps the handle and the access mode from
        // the first open.
        if (d.inUse && ::CompareStringOrdinal(d.path, -1, full, -1, TRUE) == CSTR_EQUAL) {
            touch(d);
            return &d;
        }
    }
    LibraryDescriptor* d = takeDescriptor();
    if (!d) return nullptr;
    // Write access is tried first; if that fails, a file that can still be read is cached as
    // read-only.
    d->file.reset(openShared(full, GENERIC_READ | GENERIC_WRITE));
    d->readOnly = !d->file;
    if (d->readOnly) d->file.reset(openShared(full, GENERIC_READ));
    if (!d->file || !readHeader(*d)) {
        closeDescriptor(*d);
        return nullptr;
    }
    // The store borrows the handle that d->file owns, which is why closeDescriptor drops the view
    // and the file before clearing it.
    d->store.handle = d->file.get();
    d->store.allowView(true);
    std::memcpy(d->path, full, sizeof full);
    // The slot counts as used only from here on, so a failed open leaves it free. A library
    // evicted to make room stays closed even then.
    d->inUse = true;
    touch(*d);
    return d;
}

int libRelease(LibraryDescriptor* lib) noexcept {
    LibraryDescriptor* d = trl::checkedLibrary(lib);
    if (!d || d->openCount != 0) return 0;
    closeDescriptor(*d);
    return 1;
}

int libReleaseAll() noexcept {
    int closed = 0;
    // Unused slots and libraries with open members add 0, so the sum counts the libraries really
    // closed.
    for (LibraryDescriptor& d : g_libraries) closed += libRelease(&d);
    return closed;
}

int trl::defaultMemberSize() noexcept {
    return g_defaultMemberSize;
}

int setDefaultMemberSize(int n) noexcept {
    const int previous = g_defaultMemberSize;
    g_defaultMemberSize = n < trl::kFreeRecordBytes ? trl::kFreeRecordBytes : n;
    return previous;
}

int libMaxNameLength(const LibraryDescriptor* lib) noexcept {
    const LibraryDescriptor* d = trl::checkedLibrary(lib);
    return d ? d->layout.params.maxNameLength : 0;
}

bool libIsReadOnly(const LibraryDescriptor* lib) noexcept {
    const LibraryDescriptor* d = trl::checkedLibrary(lib);
    return d && d->readOnly;
}

// The pointer leads into the slot itself, so the text lasts only until the library is released or
// evicted.
const wchar_t* libPath(const LibraryDescriptor* lib) noexcept {
    const LibraryDescriptor* d = trl::checkedLibrary(lib);
    return d ? d->path : L"";
}
