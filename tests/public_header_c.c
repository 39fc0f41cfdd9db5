/* pl2dll.h in a C application that does not define NOMINMAX (the project's own build does, so
   this file takes it back): the min and max macros of <windows.h> that C code uses stay. */
#undef NOMINMAX
#include "pl2dll.h"

int pl2dllCMacroMin(int a, int b) {
    return min(a, b);
}

int pl2dllCMacroMax(int a, int b) {
    return max(a, b);
}
