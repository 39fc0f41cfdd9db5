// Where the main frame's position text is kept between runs: under the user's registry key or in
// the ini file beside the screen module, named per program and per running instance.
#include "window_position_store.h"

#include "program.h"
#include "skeleton.h"
#include "unique_handle.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

bool positionsInRegistry = false;

namespace {

constexpr wchar_t kPositionKey[] = L"Software\\Torvane\\WPS";
constexpr wchar_t kIniSection[] = L"position";
constexpr int kRegistryTextBytes = 98;
constexpr int kIniTextChars = 100;

bool containsLibraryMarker(const wchar_t* path) {
    for (const wchar_t* p = path; *p; ++p) {
        if (p[0] == L'.' && towupper(p[1]) == L'T' && towupper(p[2]) == L'R' &&
            towupper(p[3]) == L'L') {
            return true;
        }
    }
    return false;
}

} // namespace

void windowPositionName(wchar_t* name, int capacity) {
    swprintf(name, static_cast<size_t>(capacity), L"WPS_%ls_%d", ProgramName,
             static_cast<int>(InstanceNumber));
}

bool windowPositionIniPath(wchar_t* path, int capacity) {
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(ScreenModulePath, MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return false;
    wchar_t* slash = wcsrchr(full, L'\\');
    if (!slash) return false;
    *slash = L'\0'; // the module's directory
    if (containsLibraryMarker(full)) {
        // A screen module inside a library file: the ini file lies beside the library.
        if (wchar_t* last = wcsrchr(full, L'\\')) *last = L'\0';
    }
    int written = swprintf(path, static_cast<size_t>(capacity), L"%ls\\zaviriv.ini", full);
    return written > 0 && written < capacity;
}

bool readStoredPosition(WindowPosition& position) {
    wchar_t name[64];
    windowPositionName(name, 64);
    wchar_t text[kIniTextChars + 1] = L"";
    if (positionsInRegistry) {
        DWORD size = kRegistryTextBytes;
        if (RegGetValueW(HKEY_CURRENT_USER, kPositionKey, name, RRF_RT_REG_SZ, nullptr, text,
                         &size) != ERROR_SUCCESS) {
            text[0] = L'\0';
        }
    } else {
        wchar_t ini[MAX_PATH];
        if (windowPositionIniPath(ini, MAX_PATH)) {
            GetPrivateProfileStringW(kIniSection, name, L"", text, kIniTextChars, ini);
        }
        for (wchar_t* p = text; *p; ++p) {
            if (*p == L'\t') *p = L' ';
        }
    }
    return parseWindowPosition(text, position);
}

void writeStoredPosition(const WindowPosition& position) {
    wchar_t name[64];
    windowPositionName(name, 64);
    wchar_t text[64];
    formatWindowPosition(position, text, 64);
    if (positionsInRegistry) {
        HKEY raw = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kPositionKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &raw, nullptr) != ERROR_SUCCESS) {
            return;
        }
        plwin::UniqueRegKey key(raw);
        RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    } else {
        wchar_t ini[MAX_PATH];
        if (windowPositionIniPath(ini, MAX_PATH)) {
            WritePrivateProfileStringW(kIniSection, name, text, ini);
        }
    }
}
