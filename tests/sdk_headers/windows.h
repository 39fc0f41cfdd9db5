// <windows.h> as the Windows SDK's headers behave in C++: they define the min and max macros there
// too unless NOMINMAX is defined (mingw-w64's headers define them for C only). Put ahead of the
// real header on a test's include path, it lets a mingw-w64 build see what an application built
// with the SDK sees; the real header follows.
#if defined(__cplusplus) && !defined(NOMINMAX)
#ifndef max
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
#ifndef min
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif
#endif
#include_next <windows.h>
