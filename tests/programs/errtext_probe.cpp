// Prints PL_GetErrStr and PL_GetErrStrW (as UTF-8) of one code, a line each. The language is
// determined once per process, so each language case runs in a probe of its own.
#include "pl2dll.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int code = std::atoi(argv[1]);
    char narrow[128];
    wchar_t wide[128];
    PL_GetErrStr(code, narrow);
    PL_GetErrStrW(code, wide);
    char utf8[512];
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n%s\n", narrow, utf8);
    return 0;
}
