// The frame of a benchmark that times PLUtil by its trace lines: its own trace console (refused
// when another "StdOut1" window would take the lines) and the reference server as the service for
// the whole measurement, stopped again (and left enabled) at the end.
#pragma once

#include "trace_sink.h"

// The exit code of the benchmark: measure's answer, or 1 when the frame could not be set up.
int runTraceBench(int (*measure)(TraceSink& sink));
