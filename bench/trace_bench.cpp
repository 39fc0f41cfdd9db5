// The frame shared by the benchmarks that read PLUtil's trace lines.
#include "trace_bench.h"

#include "service_control.h"

#include <windows.h>

#include <cstdio>

// The title check runs before the sink exists, because the sink's own window carries that title
// and would be found too.
int runTraceBench(int (*measure)(TraceSink& sink)) {
    if (FindWindowW(nullptr, L"StdOut1") != nullptr) {
        std::fprintf(stderr, "bench: close the other StdOut1 window first\n");
        return 1;
    }
    TraceSink sink;
    if (!sink.ready()) return 1;
    if (!pltest::installService() || !pltest::startService()) {
        std::fprintf(stderr, "bench: the reference service did not start\n");
        return 1;
    }
    const int status = measure(sink);
    // Enabling comes first, so a measurement that disabled the service does not leave it that way.
    pltest::setServiceEnabled(true);
    pltest::stopService();
    return status;
}
