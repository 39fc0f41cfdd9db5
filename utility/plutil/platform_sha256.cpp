// SHA-256 by the system's hashing library, loaded once per process at the first digest.
#include "platform_sha256.h"

#include "system_library.h"
#include "unique_handle.h"

#include <windows.h>

#include <bcrypt.h>

namespace {

using OpenAlgorithmCall = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE*, LPCWSTR, LPCWSTR, ULONG);
using CloseAlgorithmCall = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, ULONG);
using CreateHashCall = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, BCRYPT_HASH_HANDLE*, PUCHAR, ULONG,
                                         PUCHAR, ULONG, ULONG);
using HashDataCall = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE, PUCHAR, ULONG, ULONG);
using FinishHashCall = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE, PUCHAR, ULONG, ULONG);
using DestroyHashCall = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE);

// Entry points of bcrypt.dll, looked up at run time. They stay null until load has found them, so
// complete must be checked before any is called.
struct HashingCalls {
    OpenAlgorithmCall openAlgorithm = nullptr;
    CloseAlgorithmCall closeAlgorithm = nullptr;
    CreateHashCall createHash = nullptr;
    HashDataCall hashData = nullptr;
    FinishHashCall finishHash = nullptr;
    DestroyHashCall destroyHash = nullptr;

    bool complete() const noexcept {
        return openAlgorithm && closeAlgorithm && createHash && hashData && finishHash &&
               destroyHash;
    }
};

INIT_ONCE loadOnce = INIT_ONCE_STATIC_INIT;
HashingCalls calls;

// Answers TRUE even when something is missing, which marks the one-time run as done: a failed load
// is not tried again in this process. The library is not freed here, as the stored pointers lead
// into it.
BOOL CALLBACK load(INIT_ONCE*, void*, void**) {
    const HMODULE library = plwin::loadSystemLibrary(L"bcrypt.dll");
    if (library == nullptr) return TRUE; // every digest then fails
    plwin::findCall(library, "BCryptOpenAlgorithmProvider", calls.openAlgorithm);
    plwin::findCall(library, "BCryptCloseAlgorithmProvider", calls.closeAlgorithm);
    plwin::findCall(library, "BCryptCreateHash", calls.createHash);
    plwin::findCall(library, "BCryptHashData", calls.hashData);
    plwin::findCall(library, "BCryptFinishHash", calls.finishHash);
    plwin::findCall(library, "BCryptDestroyHash", calls.destroyHash);
    return TRUE;
}

struct AlgorithmTraits {
    using pointer = BCRYPT_ALG_HANDLE;
    static constexpr pointer invalid() noexcept { return nullptr; }
    // Goes through the loaded table, so a handle may only be owned once calls is complete.
    static void close(pointer h) noexcept { calls.closeAlgorithm(h, 0); }
};
struct HashTraits {
    using pointer = BCRYPT_HASH_HANDLE;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { calls.destroyHash(h); }
};

} // namespace

bool platformSha256(const unsigned char* bytes, std::uint32_t length,
                    unsigned char (&digest)[kSha256Bytes]) noexcept {
    // Threads that arrive during the first load wait here until it ends, so none sees a
    // half-filled table.
    InitOnceExecuteOnce(&loadOnce, load, nullptr, nullptr);
    if (!calls.complete()) return false;
    BCRYPT_ALG_HANDLE rawAlgorithm = nullptr;
    if (calls.openAlgorithm(&rawAlgorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return false;
    plwin::UniqueResource<AlgorithmTraits> algorithm(rawAlgorithm);
    BCRYPT_HASH_HANDLE rawHash = nullptr;
    if (calls.createHash(algorithm.get(), &rawHash, nullptr, 0, nullptr, 0, 0) != 0) return false;
    // Declared after the algorithm and therefore destroyed before it, on early returns too: a hash
    // object must go before the provider it was made from is closed.
    plwin::UniqueResource<HashTraits> hash(rawHash);
    // A status of 0 is success. If hashing the data fails, the finish call is skipped and digest
    // is not filled, so callers may use it only after true. The const_cast serves the parameter
    // type alone, since BCryptHashData only reads its input.
    return calls.hashData(hash.get(), const_cast<unsigned char*>(bytes), length, 0) == 0 &&
           calls.finishHash(hash.get(), digest, static_cast<ULONG>(kSha256Bytes), 0) == 0;
}
