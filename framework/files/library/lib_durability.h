// When a library's bytes are put on the disk. A process that ends keeps what it wrote in the
// system's cache, but a power loss keeps only what was flushed, in any order; so the library is
// flushed when a writing session ends: at the close of every writer (one disk flush each), or in
// the weaker mode only when this process lets go of the library.
#pragma once

#include "lib_store.h"

namespace trl {

enum class FlushMode {
    kWhenReleased,    // once per writing session: at release, eviction or the process's end
    kAfterEachWriter, // also at the close of every write open and every deletion
};

// One process's writing session on one library.
struct WriteSession {
    bool unflushed = false; // a writer changed the library since its last flush
};

// After a write open closed or a member was deleted. False when a flush was due and failed
// (the session then stays unflushed, so the release tries again).
bool writerFinished(ByteStore& store, WriteSession& session, FlushMode mode) noexcept;

// When the process lets go of the library: flushes what its writers left. False when the flush
// failed.
bool sessionEnded(ByteStore& store, WriteSession& session) noexcept;

} // namespace trl
