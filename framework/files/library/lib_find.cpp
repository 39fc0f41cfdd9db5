// The library side of the directory search: walks the pattern's bucket, or every bucket for a
// wildcard pattern, and fills the FindRecord with each member in use. The cursor lives in the
// record (bucket index, block offset, entry index), so a search survives between calls.
#include "lib_win32.h"

#include <cstring>
#include <cwchar>

namespace {

// A null entry stands for the ".." result: a directory with size 0, zeroed status bytes and an
// empty stamp. Otherwise the details come from the member's record.
void fillResult(FindRecord& record, const wchar_t* name, const trl::DirEntry* entry) noexcept {
    std::wcsncpy(record.name, name, kFindNameChars - 1);
    // wcsncpy writes no terminator when the name fills the count, so the last cell is set by hand
    // here and for the shorter copy below.
    record.name[kFindNameChars - 1] = L'\0';
    std::wcsncpy(record.found.name, name, kOsNameChars - 1);
    record.found.name[kOsNameChars - 1] = L'\0';
    record.found.creationTime = record.found.accessTime = record.found.writeTime = -1;
    if (entry) {
        const MemberRecord& r = entry->record;
        record.found.attributes = 0;
        record.found.size = static_cast<std::uint32_t>(r.size);
        // Low byte first, as on disk: a reserved value of 0x1234 gives 0x34, then 0x12.
        record.rawStatus[0] = static_cast<std::uint8_t>(r.reserved);
        record.rawStatus[1] = static_cast<std::uint8_t>(r.reserved >> 8);
        record.rawStatus[2] = static_cast<std::uint8_t>(r.owner);
        record.rawStatus[3] = static_cast<std::uint8_t>(r.owner >> 8);
        record.attributes = r.attributes;
        record.stamp = r.stamp;
    } else {
        record.found.attributes = FILE_ATTRIBUTE_DIRECTORY;
        record.found.size = 0;
        std::memset(record.rawStatus, 0, sizeof record.rawStatus);
        record.attributes = A_DIRECTORY | A_WRITABLE | A_READABLE | A_IN_USE;
        record.stamp = FileStamp{};
    }
}

// The callers return before storing the cursor, so the record keeps its old position and another
// call tries the same step again.
int failed(trl::LibView& view, trl::Status s) noexcept {
    lastFileError = trl::errorFor(view, s);
    return kLibFindReadFailed;
}

// Needed because block offset 0 also marks a search that has not begun; the entry index tells the
// two apart.
constexpr std::int32_t kSearchDone = -1; // entry index once the last member has been given

} // namespace

int libFindFirst(LibraryDescriptor* lib, const wchar_t* pattern, unsigned searchAttributes,
                 FindRecord& record) noexcept {
    record.library = lib;
    std::wcsncpy(record.pattern, pattern ? pattern : L"", kFindNameChars - 1);
    record.pattern[kFindNameChars - 1] = L'\0';
    record.searchAttributes = static_cast<std::uint16_t>(searchAttributes);
    record.maxNameLength = libMaxNameLength(lib);
    record.bucketIndex = -1;
    record.blockOffset = 0;
    record.entryIndex = 0;
    return libFindNext(record);
}

// The pattern only selects the chain. No name is compared with it here, so a result may be another
// member that shares the bucket.
int libFindNext(FindRecord& record) noexcept {
    LibraryDescriptor* lib = trl::checkedLibrary(record.library);
    if (!lib) {
        lastFileError = FERR_NO_LIBRARY;
        return kLibFindReadFailed;
    }
    if (record.blockOffset == 0 && record.entryIndex == kSearchDone) return kLibFindNoMore;
    trl::LibView view = lib->view();
    // Done on every call, so the walk is checked against the file's present length, not the one at
    // the search's start.
    if (const trl::Status s = trl::beginView(view); s != trl::Status::kOk) return failed(view, s);

    trl::EnumCursor cursor{record.bucketIndex, record.blockOffset, record.entryIndex};
    if (record.blockOffset == 0) {
        // First call: one chain, the pattern's own bucket, or every bucket for wildcards.
        int bucket = 0;
        bool all = false;
        // With a single bucket, chain 0 holds everything and no hash is needed. Otherwise a plain
        // name is hashed over at most 37 bytes, so a 38-byte one loses its last byte.
        if (view.layout.params.bucketCount > 1) {
            // Names matching a wildcard can hash to different buckets, so all chains must be
            // walked.
            all = std::wcspbrk(record.pattern, L"*?") != nullptr;
            trl::OemName oem;
            if (!all && trl::toOemName(record.pattern, oem))
                bucket = trl::bucketOf(oem.bytes,
                                       std::min<std::size_t>(oem.length, trl::kLookupNameBytes),
                                       view.layout.params.bucketCount);
        }
        if (const trl::Status s = trl::enumStart(view, bucket, all, cursor); s != trl::Status::kOk)
            return failed(view, s);
        record.bucketIndex = static_cast<std::int16_t>(cursor.bucket);
        record.blockOffset = static_cast<std::int32_t>(cursor.block);
        record.entryIndex = 0;
        // The start position is already stored, so the next call skips this setup and goes on to
        // the first member.
        if (record.searchAttributes & kFindAttributeDirectories) {
            fillResult(record, L"..", nullptr);
            return kLibFindOk;
        }
    }

    trl::DirEntry entry;
    const trl::Status s = trl::enumNext(view, cursor, entry);
    if (s == trl::Status::kNotFound) {
        record.bucketIndex = -1;
        record.blockOffset = 0;
        record.entryIndex = kSearchDone;
        return kLibFindNoMore;
    }
    if (s != trl::Status::kOk) return failed(view, s);
    // Stored only after a successful step; the cursor already points past the entry being
    // returned.
    record.bucketIndex = static_cast<std::int16_t>(cursor.bucket);
    record.blockOffset = static_cast<std::int32_t>(cursor.block);
    record.entryIndex = cursor.entryIndex;
    wchar_t name[kFindNameChars];
    trl::fromOemName(entry.name, trl::storedNameLength(entry.name), name, kFindNameChars);
    fillResult(record, name, &entry);
    return kLibFindOk;
}
