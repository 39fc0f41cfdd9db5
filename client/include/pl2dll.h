/* PL2DLL: the applications' channel to the local server.
   C and C++, 32-bit and 64-bit. Every export uses the standard calling convention; the 32-bit
   library exports its decorated name (_PL_Init@4, ...), the 64-bit one its plain name (PL_Init,
   ...), as Win64 has one calling convention. Link with the import library libPL2DLL.a of your
   architecture, or in CMake with find_package(PL2DLL) and the target PL2DLL::PL2DLL. */
#ifndef PL2DLL_H
#define PL2DLL_H

/* <windows.h> for the Windows types, without its min and max macros in C++, where they would
   break std::min, std::max and std::numeric_limits<T>::max() in the code after this header.
   NOMINMAX is defined only around this include, unless the application defines it itself; if
   <windows.h> comes first in the application, its own settings hold. C keeps the macros. */
#if defined(__cplusplus) && !defined(NOMINMAX)
#define NOMINMAX
#define PL2DLL_DEFINED_NOMINMAX
#endif
#include <windows.h>
#ifdef PL2DLL_DEFINED_NOMINMAX
#undef NOMINMAX
#undef PL2DLL_DEFINED_NOMINMAX
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define PL_API __stdcall

/* The interface level of this library (PL_AssertVersion001). */
#define PL_INTERFACE_LEVEL 3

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

/* Notification callback, called on the library's listener thread: slot 1..256 with the value the
   server posted, or slot 0 with PL_ERR_NOT_REACHABLE when the server has been lost. */
typedef void(__cdecl* PL_NotifyCallback)(int slot, int value);

/* Name of the registered window message that carries relay messages to the relay window:
   wParam is the first value (0 asks the application to reconnect), lParam the second. */
#define PL_RELAY_MESSAGE_NAME "PlorCommunication2"

/* One value to read with PL_GetRegKeys: size is the buffer's size in bytes on entry and the
   delivered size (terminator included) on return, or 0 when the value could not be read. */
typedef struct PL_RegEntry {
    const char* name;
    char* buffer;
    unsigned long size;
} PL_RegEntry;

/* The same for PL_GetRegKeysW, with sizes in UTF-16 characters. */
typedef struct PL_RegEntryW {
    const wchar_t* name;
    wchar_t* buffer;
    unsigned long size;
} PL_RegEntryW;

/* A fixed value; nothing else happens. */
int PL_API PL_Start(void);
/* Connects to the server (starting its service when needed) and sets the callback; 0 when
   connected, also when already connected, else a negative code. After server loss it
   reconnects. Calls of several threads at once share one connect and each gets its result.
   While connected the library stays loaded, and so does the module of the callback: a
   FreeLibrary while connected keeps both (and the connection) until PL_UnInit or the end of
   the process. */
int PL_API PL_Init(PL_NotifyCallback callback);
/* Disconnects: the server's result, or PL_ERR_NOT_CONNECTED. No callback or relay message
   starts after it has returned; it may be called from the callback itself. */
int PL_API PL_UnInit(void);
/* Asks the server to refresh; the server's result or a negative code. */
int PL_API PL_Refresh(void);
/* Sets (or with NULL clears) the window that receives relay messages. */
int PL_API PL_SetDumpWnd(HWND window);
/* The identifier of the relay message; no server contact. */
unsigned PL_API PL_DumpMessage(void);
/* 1 when the server accepted to end, else 0. */
int PL_API PL_EndServer(void);
/* 1 when the server accepted to restart, else 0. */
int PL_API PL_Restart(void);
/* The server's version number, or a negative code. */
int PL_API PL_GetSvrVersion(void);
/* The text of a result code in the user's language into a buffer of 128 bytes; returns 0. */
int PL_API PL_GetErrStr(int code, char* text);
/* The same into a buffer of 128 UTF-16 characters; returns 0. */
int PL_API PL_GetErrStrW(int code, wchar_t* text);
/* Reads count values of the server's registry key; "\n" in a value becomes a line feed. */
int PL_API PL_GetRegKeys(PL_RegEntry* entries, int count);
int PL_API PL_GetRegKeysW(PL_RegEntryW* entries, int count);
/* The interface level of the library, PL_INTERFACE_LEVEL. */
int PL_API PL_AssertVersion001(void);

#ifdef __cplusplus
}
#endif

#endif /* PL2DLL_H */
