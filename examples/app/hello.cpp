// A small application in C++: reads the server's registry values, connects, shows wide texts.
#include <cstdio>
#include <string>

#include "pl2dll.h"

int main() {
    wchar_t folder[300] = {};
    PL_RegEntryW entries[] = {{L"Local", folder, 300}};
    PL_GetRegKeysW(entries, 1);
    std::printf("error texts in: %ls\n", entries[0].size != 0 ? folder : L"(not set)");

    if (PL_AssertVersion001() != PL_INTERFACE_LEVEL) return 1;
    const int connected = PL_Init(nullptr);
    wchar_t text[128];
    PL_GetErrStrW(connected, text);
    std::printf("connect: %d %ls\n", connected, text);
    if (connected != 0) return 1;
    std::printf("server version: %d\n", PL_GetSvrVersion());
    return PL_UnInit() == 0 ? 0 : 1;
}
