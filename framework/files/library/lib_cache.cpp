// Creating library files and the cache of 5 open libraries: lookup by normalised path, ageing,
// eviction of the least recently touched library without open members, release, and the flush
// that ends this process's writing session on a library.
#include "lib_win32.h"

#include "../../../platform/win32/stale_temporaries.h"

#include <cstring>
#include <cwchar>

namespace {

LibraryDescriptor libraries[kLibDescriptorCount];
int defaultMemberBytes = 1024;
// A flush per writer costs little beside the system's own work of a member's write (library_bench),
// and a power loss then loses at most the writer that was open.
trl::FlushMode currentFlushMode = trl::FlushMode::kAfterEachWriter;

// A process that ends without releasing its libraries still ends their writing sessions: this
// object is destroyed before the table it flushes, while the files are still open.
struct FlushAtExit {
    ~FlushAtExit() {
        for (LibraryDescriptor& d : libraries)
            if (d.inUse && !d.readOnly) (void)trl::sessionEnded(d.store, d.session);
    }
} flushAtExit;

constexpr std::uint8_t kFreshAge = 5;
// Prefix of the files a library is built in before it takes its name.
constexpr wchar_t kCreationPrefix[] = L"TRL";

void closeDescriptor(LibraryDescriptor& d) noexcept {
    if (d.inUse && !d.readOnly) (void)trl::sessionEnded(d.store, d.session);
    d.session = trl::WriteSession{};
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

void touch(LibraryDescriptor& touched) noexcept {
    for (LibraryDescriptor& d : libraries)
        if (&d != &touched && d.inUse && d.openCount == 0 && d.ageCounter > 0) --d.ageCounter;
    touched.ageCounter = kFreshAge;
}

LibraryDescriptor* takeDescriptor() noexcept {
    for (LibraryDescriptor& d : libraries)
        if (!d.inUse) return &d;
    LibraryDescriptor* oldest = nullptr;
    for (LibraryDescriptor& d : libraries)
        if (d.openCount == 0 && (!oldest || d.ageCounter < oldest->ageCounter)) oldest = &d;
    if (oldest) closeDescriptor(*oldest);
    return oldest;
}

HANDLE openShared(const wchar_t* path, DWORD access) noexcept {
    return ::CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

namespace trl {

LibraryDescriptor* checkedLibrary(const LibraryDescriptor* lib) noexcept {
    for (LibraryDescriptor& d : libraries)
        if (&d == lib && d.inUse) return &d;
    return nullptr;
}

bool libraryFullPath(const wchar_t* path, wchar_t (&out)[kFullPathChars]) noexcept {
    if (!path || !*path) return false;
    const DWORD n = ::GetFullPathNameW(path, kFullPathChars, out, nullptr);
    return n != 0 && n < kFullPathChars;
}

LibraryDescriptor* cachedLibrary(const wchar_t* fullPath) noexcept {
    for (LibraryDescriptor& d : libraries)
        if (d.inUse && ::CompareStringOrdinal(d.path, -1, fullPath, -1, TRUE) == CSTR_EQUAL)
            return &d;
    return nullptr;
}

// On Windows a writer's lock on bytes 0..13 makes them unreadable for others; that lock is only
// ever taken on a library, so the magic then counts as seen.
bool readLibraryHeader(HANDLE file, Layout& layout) noexcept {
    std::uint8_t header[kHeaderBytes] = {};
    OVERLAPPED o{};
    DWORD got = 0;
    layout = Layout{};
    if (::ReadFile(file, header, sizeof header, &got, &o)) {
        if (got < kMagicBytes || !magicMatches(header)) {
            lastFileError = FERR_NOT_LIBRARY;
            return false;
        }
        // A header cut short is still a library; every member operation reports it damaged.
        if (got == sizeof header) layout = makeLayout(decodeParams(header));
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_LOCK_VIOLATION) {
        lastFileError = error == ERROR_HANDLE_EOF ? FERR_NOT_LIBRARY : error;
        return false;
    }
    o = OVERLAPPED{};
    o.Offset = kMagicBytes;
    const DWORD rest = kHeaderBytes - kMagicBytes;
    if (::ReadFile(file, header + kMagicBytes, rest, &got, &o) && got == rest)
        layout = makeLayout(decodeParams(header));
    return true;
}

} // namespace trl

namespace {

// The system's reason for a failed open of a library file, as the file layer reports it.
std::uint32_t openError() noexcept {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return FERR_NOT_FOUND;
    return error != 0 ? error : FERR_NOT_FOUND;
}

// Folder part of a full path, with its backslash; false when there is none.
bool folderOf(const wchar_t* full, wchar_t (&out)[kFullPathChars]) noexcept {
    const wchar_t* slash = std::wcsrchr(full, L'\\');
    if (!slash) return false;
    const std::size_t n = static_cast<std::size_t>(slash - full) + 1;
    std::wmemcpy(out, full, n);
    out[n] = L'\0';
    return true;
}

// Builds the new library in a file of its own in the target's folder, puts it on the disk and only
// then gives it the library's name: a process killed on the way leaves no file under that name,
// only a temporary one that a later creation in that folder removes.
int buildAndRename(const wchar_t* full, const trl::LibParams& params) noexcept {
    wchar_t folder[kFullPathChars];
    if (!folderOf(full, folder)) {
        lastFileError = FERR_NOT_FOUND;
        return 1;
    }
    plwin::removeStaleTemporaries(folder, kCreationPrefix);
    wchar_t building[MAX_PATH] = {};
    if (!::GetTempFileNameW(folder, kCreationPrefix, 0, building)) {
        lastFileError = openError();
        return 1;
    }
    // No delete sharing: while this process builds in it, no clean-up elsewhere can remove it.
    plwin::UniqueFile file{::CreateFileW(building, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                         nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                         nullptr)};
    if (!file) {
        lastFileError = openError();
        ::DeleteFileW(building);
        return 1;
    }
    trl::FileStore store;
    store.handle = file.get();
    if (trl::writeNewLibrary(store, params) != trl::Status::kOk) {
        lastFileError = FERR_DISK_FULL;
        file.reset();
        ::DeleteFileW(building);
        return 1;
    }
    const bool flushed = store.flush();
    const DWORD flushError = ::GetLastError();
    file.reset();
    // Without replacing: a library another process made meanwhile is kept, and this one goes.
    if (!flushed || !::MoveFileExW(building, full, MOVEFILE_WRITE_THROUGH)) {
        lastFileError = flushed ? ::GetLastError() : flushError;
        ::DeleteFileW(building);
        return 1;
    }
    return 0;
}

} // namespace

int libCreate(const wchar_t* path, int maxNameLength, int entriesPerBlock, int slack,
              int bucketCount) noexcept {
    if (bucketCount % 2 == 0) ++bucketCount;
    if (bucketCount < 2) bucketCount = 1;
    if (maxNameLength < 1 || maxNameLength > trl::kLookupNameBytes || entriesPerBlock < 1 ||
        entriesPerBlock > 0xFFFF || slack < 0 || slack > 0xFFFF || bucketCount > 0x7FFF)
        return 1;
    wchar_t full[kFullPathChars];
    if (!trl::libraryFullPath(path, full)) return 1;
    if (plwin::UniqueFile existing{openShared(full, GENERIC_READ)}; existing) {
        trl::Layout layout;
        if (trl::readLibraryHeader(existing.get(), layout)) lastFileError = ERROR_FILE_EXISTS;
        return 1;
    }
    return buildAndRename(full, trl::LibParams{maxNameLength, entriesPerBlock, slack, bucketCount});
}

int libCreateDefault(const wchar_t* path) noexcept {
    return libCreate(path, kLibDefaultMaxNameLength, kLibDefaultEntriesPerBlock, kLibDefaultSlack,
                     kLibDefaultBucketCount);
}

LibraryDescriptor* libOpen(const wchar_t* path) noexcept {
    wchar_t full[kFullPathChars];
    if (!trl::libraryFullPath(path, full)) {
        lastFileError = FERR_NOT_FOUND;
        return nullptr;
    }
    if (LibraryDescriptor* cached = trl::cachedLibrary(full)) {
        touch(*cached);
        return cached;
    }
    LibraryDescriptor* d = takeDescriptor();
    if (!d) {
        lastFileError = FERR_LIBRARY_LOCKED; // every cached library has open members
        return nullptr;
    }
    d->file.reset(openShared(full, GENERIC_READ | GENERIC_WRITE));
    d->readOnly = !d->file;
    if (d->readOnly) d->file.reset(openShared(full, GENERIC_READ));
    if (!d->file) lastFileError = openError();
    if (!d->file || !trl::readLibraryHeader(d->file.get(), d->layout)) {
        closeDescriptor(*d);
        return nullptr;
    }
    d->store.handle = d->file.get();
    d->store.allowView(true);
    std::memcpy(d->path, full, sizeof full);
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
    for (LibraryDescriptor& d : libraries) closed += libRelease(&d);
    return closed;
}

int trl::defaultMemberSize() noexcept {
    return defaultMemberBytes;
}

int setDefaultMemberSize(int n) noexcept {
    const int previous = defaultMemberBytes;
    defaultMemberBytes = n < trl::kFreeRecordBytes ? trl::kFreeRecordBytes : n;
    return previous;
}

trl::FlushMode trl::flushMode() noexcept {
    return currentFlushMode;
}

int setLibraryFlushMode(int mode) noexcept {
    const int previous = currentFlushMode == trl::FlushMode::kAfterEachWriter
                             ? kLibFlushAfterEachWriter
                             : kLibFlushWhenReleased;
    if (mode == kLibFlushWhenReleased) currentFlushMode = trl::FlushMode::kWhenReleased;
    if (mode == kLibFlushAfterEachWriter) currentFlushMode = trl::FlushMode::kAfterEachWriter;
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
