/* A small application in C: connect, ask the server's version, refresh, show texts, disconnect. */
#include <stdio.h>

#include "pl2dll.h"

static void __cdecl onNotification(int slot, int value) {
    printf("notification: slot %d, value %d\n", slot, value);
}

int main(void) {
    char text[128];
    int result = PL_Init(onNotification);
    if (result != 0) {
        PL_GetErrStr(result, text);
        printf("cannot connect: %d %s\n", result, text);
        return 1;
    }
    printf("server version: %d\n", PL_GetSvrVersion());
    result = PL_Refresh();
    PL_GetErrStr(result, text);
    printf("refresh: %d %s\n", result, text);
    PL_GetErrStr(PL_ERR_NO_REPLY, text);
    printf("text of %d: %s\n", PL_ERR_NO_REPLY, text);
    return PL_UnInit() == 0 ? 0 : 1;
}
