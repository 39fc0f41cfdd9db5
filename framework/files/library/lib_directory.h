// Walking a library's directory: bucket chains, member lookup, free entries, appending blocks and
// the enumeration cursor. Every offset read from the file is checked before use, and chains must
// move strictly forward through the file, so a damaged or hostile file ends every walk.
#pragma once

#include "lib_format.h"
#include "lib_store.h"

#include <cstdint>

namespace trl {

// One operation's view of a library: its store, layout and the length seen at the start (kept up
// to date by the calls here that extend the file).
struct LibView {
    ByteStore& store;
    Layout layout;
    std::int64_t fileSize = 0;
};

// Fills view.fileSize; damaged when the layout is unusable or the table does not fit the file.
Status beginView(LibView& view) noexcept;

// Appends n zero bytes at the end in pieces of `piece` bytes, never past 2^31 - 1. `written`
// says how many arrived; the result is diskFull when some did not.
Status appendZeros(LibView& view, std::int64_t n, std::int64_t& written,
                   std::int64_t piece = 4096) noexcept;

// Writes a new, empty library into an empty store: bucket table, one empty block per bucket (zeros
// in 256-byte pieces), the header last, so an interrupted creation never looks like a library.
Status writeNewLibrary(ByteStore& store, const LibParams& params) noexcept;

Status readFreeHead(LibView& view, std::int32_t& head) noexcept;
Status writeFreeHead(LibView& view, std::int32_t head) noexcept;

bool blockInFile(const LibView& view, std::int64_t offset) noexcept;
Status chainHead(LibView& view, int bucket, std::int64_t& head) noexcept;
// The block after `block`, 0 at the end of the chain; damaged unless it lies wholly further on.
Status nextBlock(LibView& view, std::int64_t block, std::int64_t& next) noexcept;

// An in-use entry's region and size are inside the file and consistent.
bool recordInFile(const LibView& view, const MemberRecord& record) noexcept;
// recordInFile, reading the file's length again when the region ends past the one the view has:
// a writer elsewhere appends a member's region before its entry names it (as it appends a block
// before linking it), so an entry read now can be newer than the length read at the start.
bool recordReachable(LibView& view, const MemberRecord& record) noexcept;

struct EntryRef {
    std::int64_t position = 0;
    DirEntry entry;
};
// What a lookup saw on its way through the chain: the first free entry (0 when none) and the
// chain's last block, so a creation that follows needs no second walk.
struct ChainNotes {
    std::int64_t firstFree = 0;
    std::int64_t lastBlock = 0;
};
// The in-use entry named `name` in its bucket, or notFound (then `notes` covers the whole chain).
Status findEntry(LibView& view, const OemName& name, EntryRef& hit,
                 ChainNotes* notes = nullptr) noexcept;
// The first free entry a lookup noted, or a zeroed block appended to the chain's end.
Status takeFreeEntry(LibView& view, const ChainNotes& notes, std::int64_t& position) noexcept;

Status readEntry(LibView& view, std::int64_t position, DirEntry& entry) noexcept;
Status writeEntry(LibView& view, std::int64_t position, const DirEntry& entry) noexcept;
Status writeRecord(LibView& view, std::int64_t position, const MemberRecord& record) noexcept;
// Bytes 60..65 of the entry: attributes and the two share counters.
Status writeShareFields(LibView& view, std::int64_t position, const MemberRecord& record) noexcept;

// Enumeration position: bucket (-1 when only the current chain is walked), block and next entry.
struct EnumCursor {
    int bucket = -1;
    std::int64_t block = 0;
    int entryIndex = 0;
};
// Starts at the chain of `bucket`; with allBuckets the cursor walks on to the later buckets.
Status enumStart(LibView& view, int bucket, bool allBuckets, EnumCursor& cursor) noexcept;
// The next in-use entry, notFound after the last one.
Status enumNext(LibView& view, EnumCursor& cursor, DirEntry& entry) noexcept;

} // namespace trl
