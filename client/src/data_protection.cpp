// Loading the data protection library once per process, from the system folder only (never from
// the program's folder or the current one), and keeping it for the life of the process.
#include "data_protection.h"

namespace pl2 {
namespace {

using ProtectCall = BOOL(WINAPI*)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID,
                                  CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*);
using UnprotectCall = BOOL(WINAPI*)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID,
                                    CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*);

INIT_ONCE loadOnce = INIT_ONCE_STATIC_INIT;
ProtectCall protectCall = nullptr;
UnprotectCall unprotectCall = nullptr;

BOOL CALLBACK load(INIT_ONCE*, void*, void**) {
    const HMODULE library = LoadLibraryExW(L"crypt32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return TRUE; // both calls then fail with the loader's error
    protectCall = reinterpret_cast<ProtectCall>(
        reinterpret_cast<void*>(GetProcAddress(library, "CryptProtectData")));
    unprotectCall = reinterpret_cast<UnprotectCall>(
        reinterpret_cast<void*>(GetProcAddress(library, "CryptUnprotectData")));
    return TRUE;
}

void loadOnceOnly() noexcept {
    InitOnceExecuteOnce(&loadOnce, load, nullptr, nullptr);
}

} // namespace

bool protectForUser(DATA_BLOB& plain, DATA_BLOB& sealed) noexcept {
    loadOnceOnly();
    if (protectCall == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    return protectCall(&plain, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                       &sealed) != FALSE;
}

bool unprotectForUser(DATA_BLOB& sealed, DATA_BLOB& plain) noexcept {
    loadOnceOnly();
    if (unprotectCall == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    return unprotectCall(&sealed, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                         &plain) != FALSE;
}

} // namespace pl2
