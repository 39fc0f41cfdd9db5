// Entry point of the library: remembers its own module and file name at process attach.
// Nothing is opened and no server is contacted here.
#include "client_state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        pl2::hModule = instance;
        const DWORD length =
            GetModuleFileNameA(instance, pl2::moduleFileName, pl2::kModuleFileNameCapacity);
        if (length >= pl2::kModuleFileNameCapacity) // cut: keep the terminator in place
            pl2::moduleFileName[pl2::kModuleFileNameCapacity - 1] = '\0';
    }
    return TRUE;
}
