// Counts the GDI objects and memory device contexts this test program makes and deletes, by
// routing its own imports of the creating and deleting functions (gdi32, and user32's LoadImageW)
// through its import table to counting stand-ins. Under Wine GetGuiResources answers 0 whatever a
// process holds, so a leak is seen this way. Only objects made after Install are counted; the
// program's own code (which is linked into the executable) calls through the patched table.
#pragma once

#include <cstddef>

namespace gdi_counter {

// Patches the executable's import table once; false when an import could not be patched.
bool install() noexcept;
// Objects made since Install and not deleted yet.
[[nodiscard]] size_t live() noexcept;

} // namespace gdi_counter
