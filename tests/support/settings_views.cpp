// The settings key by view, opened with the views named directly rather than through
// plwin::openMachineSettings, so a wrong view there cannot hide from the tests.
#include "settings_views.h"

#include "pl_wire.h"

#include <string>

namespace pltest {
namespace {

// Reaches the settings key in one chosen registry view at a time. Opening and creating use a path
// that names Wow6432Node in a 64-bit build, while the check and the deletions choose the view with
// a KEY_WOW64 flag. Where there is only one view, the 64-bit steps are skipped, because they would
// reach the one real key.
std::wstring thirtyTwoBitPath() {
    if constexpr (sizeof(void*) == 8) {
        constexpr std::wstring_view kSoftware = L"Software\\";
        const std::wstring_view key = plwire::kSettingsKey;
        return std::wstring(kSoftware) + L"Wow6432Node\\" +
               std::wstring(key.substr(kSoftware.size()));
    }
    return plwire::kSettingsKey;
}

} // namespace

bool hasTwoRegistryViews() noexcept {
    if constexpr (sizeof(void*) == 8) return true;
    BOOL wow64 = FALSE;
    // A failed query counts as having one view.
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

LONG openThirtyTwoBitSettings(REGSAM access, plwin::UniqueRegKey& key) noexcept {
    try {
        HKEY opened = nullptr;
        const LONG status =
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, thirtyTwoBitPath().c_str(), 0, access, &opened);
        key.reset(status == ERROR_SUCCESS ? opened : nullptr);
        return status;
    } catch (...) {
        // Building the path can throw, which would end the program in a noexcept function; key
        // keeps its former value then.
        return ERROR_OUTOFMEMORY;
    }
}

LONG createThirtyTwoBitSettings(REGSAM access, plwin::UniqueRegKey& key) noexcept {
    try {
        HKEY opened = nullptr;
        const LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, thirtyTwoBitPath().c_str(), 0,
                                            nullptr, 0, access, nullptr, &opened, nullptr);
        key.reset(status == ERROR_SUCCESS ? opened : nullptr);
        return status;
    } catch (...) {
        return ERROR_OUTOFMEMORY;
    }
}

bool otherViewHasSettings() noexcept {
    if (!hasTwoRegistryViews()) return false;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, 0, KEY_READ | KEY_WOW64_64KEY,
                      &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

void removeOtherViewSettings() noexcept {
    if (hasTwoRegistryViews())
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, KEY_WOW64_64KEY, 0);
}

void removeSettingsEverywhere() noexcept {
    removeOtherViewSettings();
    // Takes only a key without subkeys. The result is ignored, so a key that is already gone is
    // fine.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, plwire::kSettingsKey, KEY_WOW64_32KEY, 0);
}

} // namespace pltest
