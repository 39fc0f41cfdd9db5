/* PL2DLL: the applications' channel to the local server.
   C and C++; every export uses the standard calling convention and is exported under its
   decorated name (_PL_Refresh@0, ...). Link with the import library libPL2DLL.a. */
#ifndef PL2DLL_H
#define PL2DLL_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PL_API __stdcall

/* Notification callback, called on the library's listener thread: slot 1..256 with the value the
   server posted, or slot 0 with PL_ERR_NOT_REACHABLE when the server has been lost. */
typedef void(__cdecl* PL_NotifyCallback)(int slot, int value);

/* Name of the registered window message that carries relay messages to the relay window. */
#define PL_RELAY_MESSAGE_NAME "PlorCommunication2"

/* The library's own result codes; zero and positive results come from the server. */
#define PL_ERR_NO_MUTEX (-101)      /* the request mutex could not be opened */
#define PL_ERR_NOT_REACHABLE (-102) /* server objects missing, server down or lost */
#define PL_ERR_NOT_CONNECTED (-106) /* disconnect while not connected or after server loss */
#define PL_ERR_LEVEL (-107)         /* the server's interface level is below 3 */
#define PL_ERR_CLIENT_EVENT (-111)  /* the client event could not be opened */
#define PL_ERR_NOTIFY_AREA (-112)   /* the notification area could not be opened */
#define PL_ERR_LISTENER (-113)      /* the listener thread could not be started */
#define PL_ERR_MUTEX_TIMEOUT (-115) /* the request mutex was not obtained within 10 seconds */
#define PL_ERR_MUTEX_FAILED (-116)  /* waiting for the request mutex failed (abandoned) */
#define PL_ERR_NO_REPLY (-234)      /* the server did not reply within the command's budget */

/* Connects to the server (starting its service when needed) and sets the callback; 0 when
   connected, also when already connected, else a negative code. After server loss it
   reconnects. */
int PL_API PL_Init(PL_NotifyCallback callback);
/* Disconnects: the server's result, or PL_ERR_NOT_CONNECTED. */
int PL_API PL_UnInit(void);
/* Sets (or with NULL clears) the window that receives relay messages. */
int PL_API PL_SetDumpWnd(HWND window);
/* The identifier of the relay message; no server contact. */
unsigned PL_API PL_DumpMessage(void);

/* Asks the server to refresh; the server's result or a negative code. */
int PL_API PL_Refresh(void);
/* The server's version number, or a negative code. */
int PL_API PL_GetSvrVersion(void);
/* 1 when the server accepted to end, else 0. */
int PL_API PL_EndServer(void);
/* 1 when the server accepted to restart, else 0. */
int PL_API PL_Restart(void);

#ifdef __cplusplus
}
#endif

#endif /* PL2DLL_H */
