// Directory search over disk folders and library files: library files are shown as directories,
// and a path inside a library lists its members. Results pass one filter for both kinds.
#include "file_internal.h"
#include "file_layer.h"
#include "library/library.h"
#include "path_forms.h"

#include <io.h>

#include <cstring>
#include <cwchar>

namespace {

void copyBounded(wchar_t* out, std::size_t cap, const wchar_t* from) {
    std::size_t n = std::wcslen(from);
    if (n >= cap) n = cap - 1;
    std::wmemcpy(out, from, n);
    out[n] = 0;
}

// The library path of a directory part ("x.trl\" without its backslash).
void libraryPathOf(const FindRecord& r, wchar_t* out) {
    copyBounded(out, kDirChars, r.directory);
    trimTrailing(out, L'\\');
}

void fillFromDisk(FindRecord& r, const _wfinddata64_t& d) {
    copyBounded(r.name, kFindNameChars, d.name);
    std::memset(r.rawStatus, 0, sizeof r.rawStatus);
    r.rawStatus[0] = static_cast<std::uint8_t>(d.attrib);
    r.attributes = A_READABLE;
    if (!(d.attrib & _A_RDONLY)) r.attributes |= A_WRITABLE;
    if (d.attrib & _A_SUBDIR) r.attributes |= A_DIRECTORY;
    r.stamp = FileStamp{};
    files_detail::stampFromTime(d.time_write, r.stamp);
    r.found.attributes = d.attrib;
    r.found.creationTime = d.time_create;
    r.found.accessTime = d.time_access;
    r.found.writeTime = d.time_write;
    r.found.size = static_cast<std::uint64_t>(d.size);
    copyBounded(r.found.name, kOsNameChars, d.name);
}

// True when the disk entry in r is a library file (it opens as one).
bool isLibraryFile(const FindRecord& r) {
    if (!containsNoCase(r.name, L".TRL")) return false;
    wchar_t path[kComposedChars];
    const std::size_t dirLen = std::wcslen(r.directory), nameLen = std::wcslen(r.name);
    if (dirLen + nameLen >= static_cast<std::size_t>(kComposedChars)) return false;
    std::wmemcpy(path, r.directory, dirLen);
    std::wmemcpy(path + dirLen, r.name, nameLen + 1);
    // Asking is no failure of the search: a file that is no library is listed as a file.
    const std::uint32_t error = lastFileError;
    const bool library = libOpen(path) != nullptr;
    lastFileError = error;
    return library;
}

// The filter every result passes; may turn a disk library file into a directory.
bool accept(FindRecord& r) {
    if (std::wcscmp(r.name, L".") == 0) return false;
    const bool wantDirectories = r.searchAttributes & kFindAttributeDirectories;
    if (r.attributes & A_DIRECTORY) return wantDirectories;
    if ((r.searchKind & kFindKindDisk) && isLibraryFile(r)) {
        if (!wantDirectories) return false;
        r.attributes |= A_DIRECTORY | A_LIBRARY;
        return true;
    }
    return wildcardMatch(r.pattern, r.name);
}

int nextDisk(FindRecord& r) {
    _wfinddata64_t d{};
    if (_wfindnext64(r.searchHandle, &d) != 0) return -1;
    fillFromDisk(r, d);
    return 0;
}

int nextLibrary(FindRecord& r) {
    wchar_t path[kDirChars];
    libraryPathOf(r, path);
    LibraryDescriptor* lib = libOpen(path);
    if (!lib) {
        lastFileError = FERR_NO_LIBRARY;
        return 2;
    }
    r.library = lib;
    return libFindNext(r);
}

int nextAccepted(FindRecord& r, int result) {
    while (result == 0 && !accept(r))
        result = (r.searchKind & kFindKindDisk) ? nextDisk(r) : nextLibrary(r);
    return result;
}

} // namespace

int findFirst(const wchar_t* path, unsigned attributes, FindRecord& r) noexcept {
    // Libraries are opened (and others evicted) on the way, and a library must stay cached from
    // its lookup until the step that reads it is done.
    files_detail::LayerLock lock;
    std::memset(&r, 0, sizeof r);
    r.searchHandle = -1;
    r.searchAttributes = static_cast<std::uint16_t>(attributes);
    wchar_t base[kNameChars];
    if (!path || !pathSplit(path, r.directory, base, r.extension)) return 1;
    const std::size_t baseLen = std::wcslen(base);
    std::wmemcpy(r.pattern, base, baseLen);
    std::wmemcpy(r.pattern + baseLen, r.extension, std::wcslen(r.extension) + 1);
    if (isLibraryDirectory(r.directory)) {
        wchar_t libPathBuf[kDirChars];
        libraryPathOf(r, libPathBuf);
        const std::uint32_t error = lastFileError;
        if (LibraryDescriptor* lib = libOpen(libPathBuf)) {
            lastFileError = error;
            r.library = lib;
            r.maxNameLength = libMaxNameLength(lib);
            return nextAccepted(r, libFindFirst(lib, r.pattern, attributes, r));
        }
        if (lastFileError == FERR_NOT_LIBRARY) return 1; // neither a library nor a folder
        lastFileError = error; // a folder of that name is searched as any other
    }
    r.searchKind = kFindKindDisk;
    r.maxNameLength = 254;
    wchar_t searchPath[kComposedChars], full[kFullPathChars];
    if (!r.directory[0])
        std::wmemcpy(searchPath, L"*.*", 4);
    else if (!pathCompose(searchPath, kComposedChars, r.directory, L"*", L".*"))
        return 1;
    if (!fileFullPath(searchPath, full, kFullPathChars)) return 1;
    _wfinddata64_t d{};
    r.searchHandle = _wfindfirst64(full, &d);
    if (r.searchHandle == -1) return 1;
    fillFromDisk(r, d);
    return nextAccepted(r, 0) == 0 ? 0 : 1;
}

int findNext(FindRecord& r) noexcept {
    files_detail::LayerLock lock; // as in findFirst
    if (r.searchKind & kFindKindDisk) {
        if (r.searchHandle == -1) return -1;
        return nextAccepted(r, nextDisk(r));
    }
    return nextAccepted(r, nextLibrary(r));
}

void findClose(FindRecord& r) noexcept {
    if (r.searchHandle != -1) _findclose(r.searchHandle);
    r.searchHandle = -1;
}
