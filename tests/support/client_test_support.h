// Helpers for tests of the client library's internals: a clean state record per test, the
// test's own view of the server's request area, and elapsed time.
#pragma once

#include "child_process.h"
#include "client_state.h"
#include "named_objects.h"
#include "pl_wire.h"
#include "unique_handle.h"

#include <windows.h>

#include <cstdint>

inline void resetClientState() {
    pl2::closeAll();
    pl2::noGlobalPrefix = 0;
    pl2::state.listenerState = pl2::kListenerStopped;
}

// The request area as the server made it, mapped by the test to look at or prepare the block.
class RequestArea {
  public:
    explicit RequestArea(bool globalNames = true)
        : mapping_(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE,
                                    plwire::kRequestAreaName +
                                        (globalNames ? 0 : plwire::kGlobalPrefixLength))),
          view_(mapping_.get(), FILE_MAP_ALL_ACCESS) {}

    [[nodiscard]] plwire::RequestBlock* block() const { return view_.as<plwire::RequestBlock>(); }

  private:
    plwin::UniqueHandle mapping_;
    plwin::MappedView view_;
};

class Stopwatch {
  public:
    [[nodiscard]] std::uint64_t elapsedMs() const { return GetTickCount64() - start_; }

  private:
    std::uint64_t start_ = GetTickCount64();
};

// Whether a client in a process of its own gets the server's version within ms: one client's
// trouble must not shut out the others.
inline bool anotherProcessIsServedWithin(std::uint64_t ms) {
    Stopwatch watch;
    do {
        if (pltest::runSibling(L"plctl.exe", L"version", 5000) == 0) return true;
        Sleep(100);
    } while (watch.elapsedMs() < ms);
    return false;
}
