// Writing the "Local" value (the folder of the error texts) and the "Server" value (the server's
// program file, whose date the desktop utility shows), in the registry view that every reader of
// the settings uses, whether this server is built for 32 or 64 bits.
#include "local_folder.h"

#include "machine_settings.h"
#include "module_path.h"
#include "pl_wire.h"
#include "reference_server.h"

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

        plwin::UniqueRegKey key;
        LONG status = plwin::createMachineSettings(plwire::kSettingsKey, KEY_SET_VALUE, key);
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "PLServer: creating HKLM\\%ls failed (error %ld)\n",
                         plwire::kSettingsKey, status);
            return kExitRegistry;
        }
        status = RegSetValueExW(key.get(), kLocalValueName, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(folder.c_str()),
                                static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "PLServer: setting HKLM\\%ls\\%ls failed (error %ld)\n",
                         plwire::kSettingsKey, kLocalValueName, status);
            return kExitRegistry;
        }
        std::printf("HKLM\\%ls\\%ls set to %ls\n", plwire::kSettingsKey, kLocalValueName,
                    folder.c_str());
        status = RegSetValueExW(key.get(), L"Server", 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(program.c_str()),
                                static_cast<DWORD>((program.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "PLServer: setting HKLM\\%ls\\Server failed (error %ld)\n",
                         plwire::kSettingsKey, status);
            return kExitRegistry;
        }
        return kExitOk;
    } catch (...) {
        std::fprintf(stderr, "PLServer: out of memory while setting %ls\n", kLocalValueName);
        return kExitRegistry;
    }
}

} // namespace plserver
