// Trace output. The line sender to the console window is not built yet, so every line is
// dropped here; callers already trace at their final places.
#include "trace.h"

namespace pl2 {

void trace(const char* /*format*/, ...) noexcept {}

} // namespace pl2
