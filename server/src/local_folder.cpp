// Writing the "Local" value (the folder of the error texts) and the "Server" value (the server's
// program file, whose date the desktop utility shows). A 32-bit program on 64-bit Windows writes
// the 32-bit view of the key, which is also the view the 32-bit applications reading it get.
#include "local_folder.h"

#include "module_path.h"
#include "reference_server.h"
#include "unique_handle.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace plserver {

int registerLocalFolder() noexcept {
    try {
        std::wstring folder;
        if (!modulePath(folder)) {
            std::fprintf(stderr, "PLServer: GetModuleFileNameW failed (error %lu)\n",
                         GetLastError());
            return kExitRegistry;
        }
        const std::wstring program = folder;
        // Readers append "\\PLORIN.TXT"; a drive root stays "C:" for the same reason.
        const std::size_t slash = folder.find_last_of(L'\\');
        if (slash != std::wstring::npos) folder.resize(slash);

        HKEY opened = nullptr;
        LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_SET_VALUE,
                                      nullptr, &opened, nullptr);
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "PLServer: creating HKLM\\%ls failed (error %ld)\n", kProductKey,
                         status);
            return kExitRegistry;
        }
        const plwin::UniqueRegKey key(opened);
        status = RegSetValueExW(key.get(), kLocalValueName, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(folder.c_str()),
                                static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "PLServer: setting HKLM\\%ls\\%ls failed (error %ld)\n",
                         kProductKey, kLocalValueName, status);
            return kExitRegistry;
        }
        std::printf("HKLM\\%ls\\%ls set to %ls\n", kProductKey, kLocalValueName, folder.c_str());
        status = RegSetValueExW(key.get(), L"Server", 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(program.c_str()),
                                static_cast<DWORD>((program.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "PLServer: setting HKLM\\%ls\\Server failed (error %ld)\n",
                         kProductKey, status);
            return kExitRegistry;
        }
        return kExitOk;
    } catch (...) {
        std::fprintf(stderr, "PLServer: out of memory while setting %ls\n", kLocalValueName);
        return kExitRegistry;
    }
}

} // namespace plserver
