// Entry point of the library: remembers its own module and file name at process attach
// (nothing is opened and no server is contacted there); at process detach it closes what is
// left, or at process exit posts the disconnect.
#include "client_state.h"
#include "pl2dll.h"
#include "process_detach.h"
#include "trace.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        pl2::hModule = instance;
        const DWORD length =
            GetModuleFileNameA(instance, pl2::moduleFileName, pl2::kModuleFileNameCapacity);
        if (length >= pl2::kModuleFileNameCapacity) // cut: keep the terminator in place
            pl2::moduleFileName[pl2::kModuleFileNameCapacity - 1] = '\0';
        pl2::readTraceLevel();
    } else if (reason == DLL_PROCESS_DETACH) {
        // Under the loader lock nothing here waits for anything.
        if (reserved == nullptr)
            pl2::unloadDetach();
        else
            pl2::processExitDetach();
    }
    return TRUE;
}
