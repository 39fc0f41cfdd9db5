// Settings under HKEY_LOCAL_MACHINE\Software, read and written in one view of the registry by
// every program of ours, 32-bit or 64-bit. A key opened without naming a view is another copy for
// a 32-bit process on 64-bit Windows (redirected to Wow6432Node) than for a 64-bit one, so a
// 64-bit server and a 32-bit application would not see each other's values. The view is the
// 32-bit one: the server and the applications that have stored these settings so far are 32-bit
// programs, so that is where existing installations keep them. 32-bit Windows has one view only
// and ignores the flag.
#pragma once

#include "unique_handle.h"

#include <windows.h>

namespace plwin {

inline constexpr REGSAM kMachineSettingsView = KEY_WOW64_32KEY;

// Opens HKEY_LOCAL_MACHINE\path in the settings view. The key stays empty when the status is not
// ERROR_SUCCESS.
[[nodiscard]] inline LONG openMachineSettings(const wchar_t* path, REGSAM access,
                                              UniqueRegKey& key) noexcept {
    HKEY opened = nullptr;
    const LONG status =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access | kMachineSettingsView, &opened);
    key.reset(status == ERROR_SUCCESS ? opened : nullptr);
    return status;
}

// Opens HKEY_LOCAL_MACHINE\path in the settings view, creating it (non-volatile) when missing.
[[nodiscard]] inline LONG createMachineSettings(const wchar_t* path, REGSAM access,
                                                UniqueRegKey& key) noexcept {
    HKEY opened = nullptr;
    const LONG status =
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          access | kMachineSettingsView, nullptr, &opened, nullptr);
    key.reset(status == ERROR_SUCCESS ? opened : nullptr);
    return status;
}

} // namespace plwin
