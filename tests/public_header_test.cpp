// pl2dll.h in a C++ application that does not define NOMINMAX, with the Windows SDK's rule for
// the min and max macros (tests/sdk_headers; the project's own build defines NOMINMAX, so
// this file takes it back): std::min, std::max and numeric_limits<T>::max() still compile after
// the header and after <windows.h> included once more; C keeps the Windows macros
// (public_header_c.c).
#undef NOMINMAX
#include "pl2dll.h"

#include <windows.h>

// Checked before any header of the C++ library: mingw-w64's libstdc++ takes the two macros back
// itself, other standard libraries do not.
#if defined(min) || defined(max)
#error "pl2dll.h let <windows.h> define the min and max macros in C++"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>

extern "C" int pl2dllCMacroMin(int a, int b);
extern "C" int pl2dllCMacroMax(int a, int b);

TEST(PublicHeader, LeavesTheStandardMinAndMaxToCpp) {
    EXPECT_EQ(std::min(3, 4), 3);
    EXPECT_EQ(std::max(3L, 4L), 4L);
    EXPECT_EQ(std::min({5, 2, 8}), 2);
    EXPECT_EQ(std::numeric_limits<int>::max(), INT_MAX);
}

TEST(PublicHeader, KeepsTheWindowsMinAndMaxMacrosInC) {
    EXPECT_EQ(pl2dllCMacroMin(3, 4), 3);
    EXPECT_EQ(pl2dllCMacroMax(3, 4), 4);
}
