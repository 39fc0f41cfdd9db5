// Looking a result code up in "PLORIN.TXT" (or its language variant) in the folder that the
// registry value "Local" names. Every problem ends in the fallback text, never in a failure.
#include "error_text.h"

#include "client_state.h"
#include "error_text_scan.h"
#include "language.h"
#include "machine_settings.h"
#include "pl_wire.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace pl2 {
namespace {

// The error-text file's full path, or false when there is no folder or the path does not fit.
bool errorFilePath(wchar_t (&path)[kPathCapacity]) noexcept {
    plwin::UniqueRegKey key;
    if (plwin::openMachineSettings(plwire::kSettingsKey, KEY_READ, key) != ERROR_SUCCESS)
        return false;
    wchar_t folder[kPathCapacity] = {};
    DWORD size = sizeof folder - sizeof(wchar_t); // the last character stays a terminator
    if (RegQueryValueExW(key.get(), state.localValueName, nullptr, nullptr,
                         reinterpret_cast<BYTE*>(folder), &size) != ERROR_SUCCESS ||
        folder[0] == L'\0')
        return false;
    const bool endsInBackslash = folder[std::wcslen(folder) - 1] == L'\\';
    const int written = std::swprintf(path, kPathCapacity, L"%ls%ls%hs", folder,
                                      endsInBackslash ? L"" : L"\\", state.errorTextFileName);
    return written > 0 && static_cast<std::size_t>(written) < kPathCapacity;
}

// Streams the file through the scanner; false when it cannot be read to its end.
bool scanFile(const wchar_t* path, ErrorTextScanner& scanner) noexcept {
    plwin::UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return false;
    char buffer[16384];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return false;
        if (read == 0) return true;
        if (scanner.feed({buffer, read})) return true;
    }
}

} // namespace

void errorText(std::int32_t code, char (&text)[128]) noexcept {
    if (code == 0) {
        std::snprintf(text, sizeof text, "OK");
        return;
    }
    text[0] = '\0';
    wchar_t path[kPathCapacity];
    ErrorTextScanner scanner(code);
    if (errorFilePath(path)) {
        languagePath(path);
        if (scanFile(path, scanner) && (scanner.found() || scanner.finish()))
            std::snprintf(text, sizeof text, "%s", scanner.text());
    }
    if (text[0] == '\0') std::snprintf(text, sizeof text, "PLERR %d", static_cast<int>(code));
}

} // namespace pl2
