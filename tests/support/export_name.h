// The name under which PL2DLL.dll exports a function: the 32-bit DLL exports the decorated
// stdcall name (_PL_Init@4), the 64-bit one the plain name (PL_Init). Header only.
#pragma once

#ifdef _WIN64
#define PL_EXPORT_NAME(name, argumentBytes) name
#else
#define PL_EXPORT_NAME(name, argumentBytes) "_" name "@" #argumentBytes
#endif
