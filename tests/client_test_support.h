// Helpers for tests of the client library's internals: a clean state record per test, the
// test's own view of the server's request area, and elapsed time.
#pragma once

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
