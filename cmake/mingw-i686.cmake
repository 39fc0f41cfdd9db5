# Cross-build for 32-bit Windows.
set(PL_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain.cmake)

# Double arithmetic on the SSE2 unit, as the 64-bit build does it. On the x87 unit (the 32-bit
# compiler's default, and the CRT's start-up sets it to 64-bit mantissas) an intermediate keeps
# more bits than a double, so a world point lands on another pixel, a field refuses its own limits
# and a typed expression gives another last bit than on 64-bit. Only the calling convention still
# passes a double result through the x87 stack. scripts/check-float checks the object code.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
