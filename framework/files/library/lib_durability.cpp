// The flush points of a library's writing session.
#include "lib_durability.h"

namespace trl {

bool writerFinished(ByteStore& store, WriteSession& session, FlushMode mode) noexcept {
    session.unflushed = true;
    if (mode != FlushMode::kAfterEachWriter) return true;
    return sessionEnded(store, session);
}

bool sessionEnded(ByteStore& store, WriteSession& session) noexcept {
    if (!session.unflushed) return true;
    if (!store.flush()) return false;
    session.unflushed = false;
    return true;
}

} // namespace trl
