// <windows.h> as the Windows SDK's headers behave in C++: they define the min and max macros there
// too unless NOMINMAX is defined (mingw-w64's headers define them for C only, and its C++ library
// defines NOMINMAX and takes them back). Put ahead of the real header on a test's include path,
// it lets a mingw-w64 build see what an application built with the SDK sees. Like the SDK's
// header, it decides at the first inclusion, by whether NOMINMAX is defined then.
#ifndef PL_TEST_SDK_WINDOWS_H
#define PL_TEST_SDK_WINDOWS_H
#if defined(__cplusplus) && !defined(NOMINMAX)
#define PL_TEST_SDK_MIN_MAX
#endif
#endif
#include_next <windows.h>
#ifdef PL_TEST_SDK_MIN_MAX
#undef PL_TEST_SDK_MIN_MAX
#ifndef max
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
#ifndef min
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif
#endif
